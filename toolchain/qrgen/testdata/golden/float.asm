; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module float_c
f_code section code large align=1,1
	public _calc
_calc:
f_const section romdata large align=2,2
	align 2
S50000:
	fdatad	1.50000000000000000000e+00 
f_code section code large align=1,1
	dec	0x8,XSP
	lda	XBC,XSP+0xc
	ld	XWA,_d
	ld	XDE,_d
	cal	._fmul_d
	ld	WA,(_i)
	exts	XWA
	ld	(XSP),XWA
	ld	XBC,XSP
	ld	XWA,_f
	cal	._fld_fl
	ld	XBC,_d
	lda	XWA,XSP+0x4
	cal	._fld_ld
	ld	XWA,(XSP+0x4)
	ld	(_i),WA
	ld	XBC,_d
	ld	XWA,_d
	cal	._fneg_d
	ld	XWA,_d
	ld	XBC,S50000
	ld	DE,0x3
	cal	._fcmp_d
	cp	HL,0x0
	j	ne,L1
	ld	WA,(_i)
	ld	XBC,0x7
	cal	_g
L1:  ;1 
	ld	XHL,(_d)
	inc	0x8,XSP
	ret
f_area section data large align=2,2
	public _d
_d:
	dsb 8
	public _f
_f:
	dsb 4
	public _i
_i:
	dsb 2
	public _l
_l:
	dsb 4
	extern large _g
	extern large ._fld_lf,._fld_ld,._fld_lx
	extern large ._fld_ulf,._fld_uld,._fld_ulx
	extern large ._fld_fl,._fld_ful,._fld_ff,._fld_fd,._fld_fx
	extern large ._fld_dl,._fld_dul,._fld_df,._fld_dd,._fld_dx
	extern large ._fld_xl,._fld_xul,._fld_xf,._fld_xd,._fld_xx
	extern large ._fcmp_f,._fcmp_d,._fcmp_x,._fcmp_zf,._fcmp_zd,._fcmp_zx
	extern large ._fneg_f,._fneg_d,._fneg_x,._fadd_f,._fadd_d,._fadd_x,._fsub_f,._fsub_d,._fsub_x,._fmul_f,._fmul_d,._fmul_x,._fdiv_f,._fdiv_d,._fdiv_x
	end
