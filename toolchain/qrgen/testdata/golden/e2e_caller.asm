; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
	ld	BC,(_y)
	ld	WA,BC
	muls	XWA,BC
	ld	(_x),WA
	ld	BC,WA
	ld	WA,0x64                   	;	100
	cp	BC,WA
	j	gt,L2
	ld	WA,BC
L2:  ;1 
	ld	(_y),WA
	ret
f_area section data large align=2,2
	public _x
_x:
	dsb 2
	public _y
_y:
	dsb 2
	extern large _square,_clamp
	end
