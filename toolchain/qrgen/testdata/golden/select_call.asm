; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module prog_c
f_code section code large align=1,1
	public _f
_f:
	pushw	0x1234                 	;	4660
	pushw	0x5678                 	;	22136
	ld	C,B
	exts	BC
	push	BC
	cal	_g
	inc	0x6,XSP
	ld	XBC,XHL
	sra	0x4,XBC
	sra	0x0,XBC
	cp	XBC,0x0
	j	le,L3
	inc	0x1,XBC
L3:  ;1 
	ret
	extern large _g
	end
