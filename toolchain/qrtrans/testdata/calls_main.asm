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
	module calls_main_c
	symbol_a "1.8n",54,411,4
	file "Z:\tmp\zelt-calls\calls_main.c",0,0,0
	symbol_a "_CVorn_VERSION",16,0,1
	symbol_a "470",16,0,2
	symbol_n "scale",6,6,0
	symbol_t 64,xc,"",6,-1
	symbol_n "f",64,6,0
	symbol_n "result",6,4,0
	symbol_b "main",5,0,1
	symbol_t 65,xc,"main",6,0
	symbol_n "main",65,4,1
f_code section code large align=1,1
	symbol_a "main",8,0,0
	line "",7,1,0
	public _main
_main:
	symbol_t 40000,P,64,1
	symbol_a "main",6,0,0
	symbol_a "main",0,0,0
	symbol_b "main",6,0,1
	symbol_b "main",1,7,1
	symbol_a "",51,0,0
	line "",8,22,0
	pushw	(_scale)
	symbol_a "",51,2,0
	cal	_f
	symbol_a "",51,0,0
	inc	0x2,XSP
	ld	(_result),HL
	line "",9,18,0
	ld	HL,(_result)
	ret
	symbol_b "main",2,10,1
	extern large _scale,_f
f_area section data large align=2,2
	symbol_a "result",8,0,0
	public _result
_result:
	dsb 2
	end
