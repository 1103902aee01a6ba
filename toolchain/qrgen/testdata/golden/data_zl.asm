; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module data_c
	file "C:\src\data.c",0,0,0
	symbol_a "_CVorn_VERSION",16,0,1
	symbol_a "470",16,0,2
mydata section data large align=2,2
	public _table
_table:
	db 1
	align 1
	dfb 3,0
f_const section romdata large align=2,2
_name:
	db "abc",0
	public _pi
_pi:
	fdatad	3.14159 
mydata section data large align=2,2
	public _pt
_pt:
	dw 1
	align 1
	dw 2
ports_port section data abs=0xff00
	public _port
_port:
	dsb 2
mydata section data large align=2,2
	public _own
_own:
	dw 7
S1:
	dw 9
	symbol_b "main",5,0,1
	line "",22,0,0
f_code section code large align=1,1
	public _main
_main:
f_const section romdata large align=2,2
S2:
	db "hi"
	align 2
S50000:
	fdatad	2.50000000000000000000e+00 
	symbol_a "i",2,44,1
	symbol_a "i",7,1,1
	symbol_b "main",6,0,1
f_code section code large align=1,1
	line "",22,1,0
	symbol_b "main",1,22,1
	push	IZ
	line "",23,3,0
	symbol_a "",9,1,44
	ld	IZ,(_count)
	ld	WA,IZ
	add	WA,(S1)
	ld	(_count),WA
	line "",24,3,0
	cp	IZ,0xa                    	;	10
	j	ge,L1
	pushw	S2 >> 16
	pushw	S2 & 0xffff
	pushw	(_ext)
	ld	XIY,S50000
	ld	XIX,(XIY+0x4)
	push	XIX
	ld	XIX,(XIY)
	push	XIX
	cal	_put
	lda	XSP,XSP+0xe
L1:  ;1 
	ld	HL,IZ
	pop	IZ
	ret
	symbol_b "main",2,25,1
f_area section data large align=2,2
	public _count
_count:
	dsb 2
_flag:
	dsb 1
	extern large _ext,_put
	end
