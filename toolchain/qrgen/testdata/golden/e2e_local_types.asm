; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
	ret
	public _g
_g:
	ret
	end
