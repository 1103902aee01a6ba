; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module sw_c
f_data section data large align=2,2
	public _g
_g:
	dw 0
f_code section code large align=1,1
	public _f
_f:
f_const section romdata large align=2,2
S50000:
	align	1
	db		3
	align	1
	db		6
	align	1
	db		9
	align	1
	db		12
	align	1
	db		15
	align	1
	db		18
	align	1
	db		21
	align	1
	db		24
f_code section code large align=1,1
	ld	WA,(XSP+0x4)
	dec	0x1,WA
	cp	WA,0x0
	j	lt,L21
	cp	WA,0x7
	j	gt,L21
	ld	XIX,S50000
	ld	L,(XIX+WA)
	exts	HL
L22:  ;1 
	ret
L21:  ;3 
	ld	HL,(_g)
	ret
	end
