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
	dw	L1-L22
	dw	L2-L22
	dw	L3-L22
	dw	L4-L22
	dw	L5-L22
	dw	L6-L22
	dw	L7-L22
	dw	L8-L22
f_code section code large align=1,1
	ld	WA,(XSP+0x4)
	dec	0x1,WA
	cp	WA,0x0
	j	lt,L21
	cp	WA,0x7
	j	gt,L21
	add	WA,WA
	ld	XIX,S50000
	ld	WA,(XIX+WA)
	lda	XIX,L22
	j	XIX+WA
L22:  ;1 
L1:  ;1 
	ld	HL,0x3
	ret
L2:  ;1 
	ld	HL,0x6
	ret
L3:  ;1 
	ld	HL,0x9
	ret
L4:  ;1 
	ld	HL,0xc                    	;	12
	ret
L5:  ;1 
	ld	HL,0xf                    	;	15
	ret
L6:  ;1 
	ld	HL,0x12                   	;	18
	ret
L7:  ;1 
	ld	HL,0x15                   	;	21
	ret
L8:  ;1 
	ld	HL,0x18                   	;	24
	ret
L21:  ;3 
	ld	HL,(_g)
	ret
	end
