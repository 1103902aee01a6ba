; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module prog_c
f_code section code large align=1,1
	public _f
_f:
	link	XIZ,0x0
	ld	HL,BC
	ld	(XIZ+0x8),HL
	unlk	XIZ
	retd	0x2
	end
