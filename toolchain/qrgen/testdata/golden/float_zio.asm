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
;  0:   |BEGIN
;  0:   |T1(DOUBLE F*) ADDR P1(DOUBLE)
;  0:   |T0(DOUBLE F*) ADDR @_d(DOUBLE)
;  0:   |T6(DOUBLE F*) ADDR @_d(DOUBLE)
;  1:   |T0(DOUBLE F*) FCALL T1(DOUBLE F*),T6(DOUBLE F*) ._fmul_d
;  2:   |T5(SLONG) CONV @_i(SINT)
;  2:   |T7(SLONG F*) ADDR T5(SLONG)
;  2:   |T8(FLOAT F*) ADDR @_f(FLOAT)
;  3:   |T8(FLOAT F*) FCALL T7(SLONG F*) ._fld_fl
;  4:   |T9(DOUBLE F*) ADDR @_d(DOUBLE)
;  4:   |T10(SLONG F*) ADDR T4(SLONG)
;  5:   |T10(SLONG F*) FCALL T9(DOUBLE F*) ._fld_ld
;  6:   |@_i(SINT) CONV T4(SLONG)
;  6:   |T11(DOUBLE F*) ADDR @_d(DOUBLE)
;  6:   |T12(DOUBLE F*) ADDR @_d(DOUBLE)
;  7:   |T12(DOUBLE F*) FCALL T11(DOUBLE F*) ._fneg_d
;  8:   |T13(DOUBLE F*) ADDR @_d(DOUBLE)
;  8:   |T14(DOUBLE F*) ADDR S50000(DOUBLE)
;  9:   |T3(SSHORT) FCALL T13(DOUBLE F*),T14(DOUBLE F*) ._fcmp_d(>)
; 10:   |L1 BNE T3(SSHORT),# 0
; 11:   |T2(SSHORT) = @_i(SINT)
; 11:   |AARG #L7 #4,2
; 11:   |AARG T2(SSHORT) #2,1
; 12:   | ACALL @_g(65)
; 13:   |LAB,L1
; 13:   |A = @_d(DOUBLE)
; 13:   |END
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
