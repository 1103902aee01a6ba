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
;<Use Variable>
; Auto:0 Para:1 Temp:15 Stat:1 Sym:4
;<intermediate-code output>
;   :   |FUNC_START
;   :   |BEGIN
;   :   |T1(DOUBLE F*) ADDR P1(DOUBLE)
;   :   |T0(DOUBLE F*) ADDR @_d(DOUBLE)
;   :   |T6(DOUBLE F*) ADDR @_d(DOUBLE)
;   :   |T0(DOUBLE F*) FCALL T1(DOUBLE F*),T6(DOUBLE F*) ._fmul_d
;   :   |T5(SLONG) CONV @_i(SINT)
;   :   |T7(SLONG F*) ADDR T5(SLONG)
;   :   |T8(FLOAT F*) ADDR @_f(FLOAT)
;   :   |T8(FLOAT F*) FCALL T7(SLONG F*) ._fld_fl
;   :   |T9(DOUBLE F*) ADDR @_d(DOUBLE)
;   :   |T10(SLONG F*) ADDR T4(SLONG)
;   :   |T10(SLONG F*) FCALL T9(DOUBLE F*) ._fld_ld
;   :   |@_i(SINT) CONV T4(SLONG)
;   :   |T11(DOUBLE F*) ADDR @_d(DOUBLE)
;   :   |T12(DOUBLE F*) ADDR @_d(DOUBLE)
;   :   |T12(DOUBLE F*) FCALL T11(DOUBLE F*) ._fneg_d
;   :   |T13(DOUBLE F*) ADDR @_d(DOUBLE)
;   :   |T14(DOUBLE F*) ADDR S50000(DOUBLE)
;   :   |T3(SSHORT) FCALL T13(DOUBLE F*),T14(DOUBLE F*) ._fcmp_d(>)
;   :   |L1 BNE T3(SSHORT),# 0
;   :   |T2(SSHORT) = @_i(SINT)
;   :   |AARG #L7 #4,2
;   :   |AARG T2(SSHORT) #2,1
;   :   | ACALL @_g(65)
;   :   |LAB,L1
;   :   |A = @_d(DOUBLE)
;   :   |END
;   :   |FUNC_END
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
