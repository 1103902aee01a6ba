; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
f_const section romdata large align=2,2
S1:
	dw 1,2,3
f_code section code large align=1,1
	dec	0x6,XSP
	ld	WA,0x5
	ld	XIY,S1
	ld	XIX,XSP
	ld	BC,0x3
	ldirw	(XIX+),(XIY+)
	inc	0x6,XSP
	ret
	end
