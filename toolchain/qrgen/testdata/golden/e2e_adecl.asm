; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
	pushw	0x4
	pushw	0x5
	ld	WA,(_a)
	ld	BC,0x2
	ld	DE,0x3
	cal	.h
	ret
	extern large .h
f_area section data large align=2,2
	public _a
_a:
	dsb 2
	end
