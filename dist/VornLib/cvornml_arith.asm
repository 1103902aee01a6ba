; Long multiply, divide and remainder for maximum mode: operands in XWA
; and XBC, the result in XHL.
	$MAXIMUM
	module CVH_arith
cVorn_code section code large align=1,1
	public	CVH_mulls
	public	CVH_mullu
CVH_mulls:
CVH_mullu:
	push	XIX
	push	XIY
	ld	XIX,XWA
	ld	XIY,XBC
	cal	i_mul
	ld	XHL,XIX
	pop	XIY
	pop	XIX
	ret

	public	CVH_divls
CVH_divls:
	push	XIX
	push	XIY
	ld	XIX,XWA
	ld	XIY,XBC
	cal	i_divs
	ld	XHL,XIX
	pop	XIY
	pop	XIX
	ret

	public	CVH_remls
CVH_remls:
	push	XIX
	push	XIY
	ld	XIX,XWA
	ld	XIY,XBC
	cal	i_divs
	ld	XHL,XIY
	pop	XIY
	pop	XIX
	ret

	public	CVH_divlu
CVH_divlu:
	push	XIX
	push	XIY
	ld	XIX,XWA
	ld	XIY,XBC
	cal	i_divu
	ld	XHL,XIX
	pop	XIY
	pop	XIX
	ret

	public	CVH_remlu
CVH_remlu:
	push	XIX
	push	XIY
	ld	XIX,XWA
	ld	XIY,XBC
	cal	i_divu
	ld	XHL,XIY
	pop	XIY
	pop	XIX
	ret

	$INCLUDE "arith.inc"
	end
