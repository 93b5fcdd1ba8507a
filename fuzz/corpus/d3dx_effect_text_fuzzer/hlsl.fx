float4 c;
technique T { pass P { } }
