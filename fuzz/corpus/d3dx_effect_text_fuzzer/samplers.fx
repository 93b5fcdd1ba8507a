@effect 1
@sampler s MaxAnisotropy=0x10 BorderColor=4278190080
@block x
@technique T
@pass x x
@pass x+x+x x
