; Calls of the run-time routines with known operands; the results go to
; RAM, the registers the routines must keep are checked by the caller.
	$MAXIMUM
	module harness
h_code section code large align=1,1
	extern	large CVH_mulls,CVH_divls,CVH_remls,CVH_divlu,CVH_remlu
	extern	large ._fadd_f,._fsub_f,._fmul_f,._fcmp_f,._fdiv_d,._fld_lf,._fld_fl
	extern	large ._fadd_d,._fld_fd,._fneg_d,._fcmp_zd,._fld_dul,._fld_uld,._fdiv_f,._fld_xd,._fadd_x
	public	_run
_run:
	ld	XSP,0x2ff0
	ld	XIX,0x11111111
	ld	XIY,0x22222222
	ld	XIZ,0x33333333
	; long multiply, divide and remainder: 123456 and -789
	ld	XWA,0x1e240
	ld	XBC,0xfffffceb
	cal	CVH_mulls
	ld	(r_mul),XHL
	ld	XWA,0x1e240
	ld	XBC,0xfffffceb
	cal	CVH_divls
	ld	(r_divs),XHL
	ld	XWA,0x1e240
	ld	XBC,0xfffffceb
	cal	CVH_remls
	ld	(r_rems),XHL
	; unsigned: 4000000000 and 12345
	ld	XWA,0xee6b2800
	ld	XBC,0x3039
	cal	CVH_divlu
	ld	(r_divu),XHL
	ld	XWA,0xee6b2800
	ld	XBC,0x3039
	cal	CVH_remlu
	ld	(r_remu),XHL
	; single: 1.5 and 2.25
	ld	XHL,0x3fc00000
	ld	(f_a),XHL
	ld	XHL,0x40100000
	ld	(f_b),XHL
	ld	XWA,r_fadd
	ld	XBC,f_a
	ld	XDE,f_b
	cal	._fadd_f
	ld	XWA,r_fsub
	ld	XBC,f_a
	ld	XDE,f_b
	cal	._fsub_f
	ld	XWA,r_fmul
	ld	XBC,f_a
	ld	XDE,f_b
	cal	._fmul_f
	ld	XWA,f_a
	ld	XBC,f_b
	ld	DE,0x1
	cal	._fcmp_f
	ld	(r_lt),HL
	ld	XWA,f_a
	ld	XBC,f_b
	ld	DE,0x4
	cal	._fcmp_f
	ld	(r_eq),HL
	; double: 1 / 3
	ld	XHL,0x0
	ld	(d_one),XHL
	ld	(d_three),XHL
	ld	XHL,0x3ff00000
	ld	(d_one+0x4),XHL
	ld	XHL,0x40080000
	ld	(d_three+0x4),XHL
	ld	XWA,r_ddiv
	ld	XBC,d_one
	ld	XDE,d_three
	cal	._fdiv_d
	; conversions: long from the single sum, single from -7
	ld	XWA,r_tol
	ld	XBC,r_fadd
	cal	._fld_lf
	ld	XHL,0xfffffff9
	ld	(l_m7),XHL
	ld	XWA,r_tof
	ld	XBC,l_m7
	cal	._fld_fl
	; double 0.1 + 0.2, rounded; single from double 0.1; negation
	ld	XHL,0x9999999a
	ld	(d_p1),XHL
	ld	XHL,0x3fb99999
	ld	(d_p1+0x4),XHL
	ld	XHL,0x9999999a
	ld	(d_p2),XHL
	ld	XHL,0x3fc99999
	ld	(d_p2+0x4),XHL
	ld	XWA,r_dadd
	ld	XBC,d_p1
	ld	XDE,d_p2
	cal	._fadd_d
	ld	XWA,r_fd
	ld	XBC,d_p1
	cal	._fld_fd
	ld	XWA,r_dneg
	ld	XBC,d_p1
	cal	._fneg_d
	; 0.1 > 0
	ld	XWA,d_p1
	ld	BC,0x3
	cal	._fcmp_zd
	ld	(r_gtz),HL
	; unsigned long and double: 4000000000 both ways
	ld	XHL,0xee6b2800
	ld	(l_big),XHL
	ld	XWA,r_dul
	ld	XBC,l_big
	cal	._fld_dul
	ld	XWA,r_uld
	ld	XBC,r_dul
	cal	._fld_uld
	; 0 / 0 is a NaN, unordered: != holds, == does not
	ld	XHL,0x0
	ld	(f_z),XHL
	ld	XWA,r_nan
	ld	XBC,f_z
	ld	XDE,f_z
	cal	._fdiv_f
	ld	XWA,r_nan
	ld	XBC,r_nan
	ld	DE,0x5
	cal	._fcmp_f
	ld	(r_nane),HL
	ld	XWA,r_nan
	ld	XBC,r_nan
	ld	DE,0x4
	cal	._fcmp_f
	ld	(r_naneq),HL
	; the smallest normal single halved: a subnormal; a product too large
	ld	XHL,0x800000
	ld	(f_min),XHL
	ld	XHL,0x3f000000
	ld	(f_half),XHL
	ld	XWA,r_sub
	ld	XBC,f_min
	ld	XDE,f_half
	cal	._fmul_f
	ld	XHL,0x7f000000
	ld	(f_big),XHL
	ld	XWA,r_inf
	ld	XBC,f_big
	ld	XDE,f_big
	cal	._fmul_f
	; extended: 0.1 widened, then added to itself
	ld	XWA,r_xd
	ld	XBC,d_p1
	cal	._fld_xd
	ld	XWA,r_xadd
	ld	XBC,r_xd
	ld	XDE,r_xd
	cal	._fadd_x
	ld	(r_ix),XIX
	ld	(r_iy),XIY
	ld	(r_iz),XIZ
	halt

h_data section data large align=2,2
f_a:
	dsb	4
f_b:
	dsb	4
d_one:
	dsb	8
d_three:
	dsb	8
l_m7:
	dsb	4
d_p1:
	dsb	8
d_p2:
	dsb	8
l_big:
	dsb	4
f_z:
	dsb	4
f_min:
	dsb	4
f_half:
	dsb	4
f_big:
	dsb	4
	public	r_mul
	public	r_divs
	public	r_rems
	public	r_divu
	public	r_remu
	public	r_fadd
	public	r_fsub
	public	r_fmul
	public	r_lt
	public	r_eq
	public	r_ddiv
	public	r_tol
	public	r_tof
	public	r_ix
	public	r_iy
	public	r_iz
	public	r_dadd
	public	r_fd
	public	r_dneg
	public	r_gtz
	public	r_dul
	public	r_uld
	public	r_nan
	public	r_nane
	public	r_naneq
	public	r_sub
	public	r_inf
	public	r_xd
	public	r_xadd
r_mul:
	dsb	4
r_divs:
	dsb	4
r_rems:
	dsb	4
r_divu:
	dsb	4
r_remu:
	dsb	4
r_fadd:
	dsb	4
r_fsub:
	dsb	4
r_fmul:
	dsb	4
r_lt:
	dsb	2
r_eq:
	dsb	2
r_ddiv:
	dsb	8
r_tol:
	dsb	4
r_tof:
	dsb	4
r_ix:
	dsb	4
r_iy:
	dsb	4
r_iz:
	dsb	4
r_dadd:
	dsb	8
r_fd:
	dsb	4
r_dneg:
	dsb	8
r_gtz:
	dsb	2
r_dul:
	dsb	8
r_uld:
	dsb	4
r_nan:
	dsb	4
r_nane:
	dsb	2
r_naneq:
	dsb	2
r_sub:
	dsb	4
r_inf:
	dsb	4
r_xd:
	dsb	10
r_xadd:
	dsb	10
	end
