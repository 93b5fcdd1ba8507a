@effect 1
// two passes
@technique Add
@pass head+vs head+a
@pass head+vs b
@block head
#version 120
@block vs
void main() {}
@block a
void main() {}
@block b
void main() {}
