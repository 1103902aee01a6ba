; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module prog_c
f_code section code large align=1,1
	public _f
_f:
	dec	0x2,XSP
	ldw	(XSP),0x5
	j	L3
	j	L3
L3:  ;2 
	inc	0x2,XSP
	ret
	end
