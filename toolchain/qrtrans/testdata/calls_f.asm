-g -zc
; Vorn C Compiler - Driver(32) Version 1.82 
; Option : -g -S calls_main.c calls_f.c
; Vorn C Compiler - Parser (32) Version 1.8r.15
; Option: -g -XO -XM
; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Option: -g -XO -XM 
; Vorn C Compiler - Package (32) Version 4.70
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module calls_f_c
	symbol_a "1.8n",54,411,4
	file "Z:\tmp\zelt-calls\calls_f.c",0,0,0
	symbol_a "_CVorn_VERSION",16,0,1
	symbol_a "470",16,0,2
	symbol_n "scale",6,4,0
f_data section data large align=2,2
	symbol_a "scale",8,0,0
	public _scale
_scale:
	dw 3
	symbol_b "f",5,0,1
	symbol_t 64,xc,"f",6,1,"x",6,0
	symbol_n "f",64,4,1
f_code section code large align=1,1
	symbol_a "f",8,0,0
	line "",4,1,0
	public _f
_f:
	symbol_n "y",6,1,1
	symbol_a "f",6,0,0
	symbol_a "y",2,38,1
	symbol_a "y",7,1,1
	symbol_a "f",0,0,0
	symbol_a "x",1, 4,0
	symbol_b "f",6,0,1
	symbol_b "f",1,4,1
	symbol_a "",51,0,0
	line "",5,18,0
	symbol_a "",9,1,38
	ld	HL,(XSP+0x4)
	add	HL,HL
	line "",6,17,0
	inc	0x1,HL
	ret
	symbol_b "f",2,7,1
	end
