; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module data_c
mydata section data large align=1,1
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
mydata section data large align=1,1
	public _pt
_pt:
	dw 1
	align 1
	dw 2
ports_port section data abs=0xff00
	public _port
_port:
	dsb 2
mydata section data large align=1,1
	public _own
_own:
	dw 7
S1:
	dw 9
f_code section code large align=1,1
	public _main
_main:
f_const section romdata large align=2,2
S2:
	db "hi"
n_const section romdata medium align=2,2
	align 2
S50000:
	fdatad	2.50000000000000000000e+00 
f_code section code large align=1,1
	push	IZ
	ld	IZ,(_count)
	ld	WA,IZ
	add	WA,(S1)
	ld	(_count),WA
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
f_area section data large align=2,2
	public _count
_count:
	dsb 2
f_area_align1 section data large align=1,1
_flag:
	dsb 1
	extern large _ext,_put
	end
