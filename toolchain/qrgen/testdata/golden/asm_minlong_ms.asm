; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MINIMUM
	module minlong_c
n_code section code medium align=1,1
	public _mul
_mul:
	ld	XIX,(XSP+0x2)
	ld	XIY,(XSP+0x6)
	cal	CVH_mulls
	ret
	public _udiv
_udiv:
	ld	XIX,(XSP+0x2)
	ld	XIY,(XSP+0x6)
	cal	CVH_divlu
	ret
	public _rem
_rem:
	ld	XIX,(XSP+0x2)
	ld	XIY,(XSP+0x6)
	cal	CVH_remls
	ret
	public _fmul
_fmul:
	dec	0x4,XSP
	push	XIZ
	lda	XIZ,XSP+0xa
	lda	XIY,XSP+0x4
	lda	XIX,XSP+0xe
	ld	DE,IX
	ld	BC,IZ
	ld	WA,IY
	cal	._fmul_f
	ld	XIX,(XSP+0x4)
	pop	XIZ
	inc	0x4,XSP
	ret
	public _fadd
_fadd:
	dec	0x4,XSP
	push	XIZ
	lda	XIZ,XSP+0xa
	lda	XIY,XSP+0x4
	lda	XIX,XSP+0xe
	ld	DE,IX
	ld	BC,IZ
	ld	WA,IY
	cal	._fadd_f
	ld	XIX,(XSP+0x4)
	pop	XIZ
	inc	0x4,XSP
	ret
	public _check
_check:
f_const section romdata large align=2,2
	align 2
S50000:
	fdatas	6.25000000000000000000e+00F
	align 2
S50001:
	fdatas	4.50000000000000000000e+00F
n_code section code medium align=1,1
	dec	0x4,XSP
	push	IZ
	ld	IZ,0x0
	ld	XIX,0x3
	push	XIX
	ld	XIX,(XSP+0xc)
	push	XIX
	cal	_mul
	inc	0x8,XSP
	cp	XIX,0x388396              	;	3703702
	j	ne,L1
	inc	0x1,IZ
L1:  ;1 
	ld	XIX,0x7
	push	XIX
	ld	XIX,0xee6b2800            	;	4000000000 / -294967296
	push	XIX
	cal	_udiv
	inc	0x8,XSP
	cp	XIX,0x220f4edb            	;	571428571
	j	ne,L2
	inc	0x2,IZ
L2:  ;1 
	ld	XIX,0xfffffc18            	;	4294966296 / -1000
	push	XIX
	ld	XIX,(XSP+0xc)
	push	XIX
	cal	_rem
	inc	0x8,XSP
	cp	XIX,0x237                 	;	567
	j	ne,L3
	inc	0x4,IZ
L3:  ;1 
	ld	XIX,(XSP+0xc)
	push	XIX
	ld	XIX,(XSP+0x10)
	push	XIX
	cal	_fmul
	inc	0x8,XSP
	ld	(XSP+0x2),XIX
	lda	XIX,XSP+0x2
	ld	XIY,S50000
	ld	WA,IX
	ld	BC,IY
	ld	DE,0x5
	cal	._fcmp_f
	ld	WA,HL
	cp	WA,0x0
	j	ne,L4
	inc	0x0,IZ
L4:  ;1 
	ld	XIX,(XSP+0xc)
	push	XIX
	ld	XIX,(XSP+0x10)
	push	XIX
	cal	_fadd
	inc	0x8,XSP
	ld	(XSP+0x2),XIX
	lda	XIX,XSP+0x2
	ld	XIY,S50001
	ld	WA,IX
	ld	BC,IY
	ld	DE,0x0
	cal	._fcmp_f
	ld	WA,HL
	cp	WA,0x0
	j	ne,L5
	add	IZ,0x10                  	;	16
L5:  ;1 
	ld	HL,IZ
	pop	IZ
	inc	0x4,XSP
	ret
	extern medium CVH_mulls,CVH_remls,CVH_divlu
	extern medium ._fcmp_f,._fcmp_d,._fcmp_x,._fcmp_zf,._fcmp_zd,._fcmp_zx
	extern medium ._fneg_f,._fneg_d,._fneg_x,._fadd_f,._fadd_d,._fadd_x,._fsub_f,._fsub_d,._fsub_x,._fmul_f,._fmul_d,._fmul_x,._fdiv_f,._fdiv_d,._fdiv_x
	end
