; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
	ld	XIX,(XSP+0x4)
	ld	XIY,_s
	ld	BC,0x4
	ldirw	(XIX+),(XIY+)
	ret
f_area section data large align=2,2
	public _s
_s:
	dsb 8
	end
