; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
L1:  ;1 
	subw	(_x),0x1
	j	ne,L1
	ret
f_area section data large align=2,2
	public _x
_x:
	dsb 2
	end
