; The Vorn kernel's tables as its configurator lays them out, for three
; tasks (task 1 running, task 2 ready, task 3 dormant), four priorities,
; one fixed pool of four 16-byte blocks (block 2 in use; the free list
; runs 3, 4, 1), one mailbox, one
; event flag, one semaphore, one cyclic and one alarm handler and one
; empty 16-byte message buffer (its storage after the stacks); the counts are the values of their symbols.
	$MAXIMUM
	module kernel
	public TASKNO, PRITY, MPLNO, MAILNO, EVFLG, SMPHNO, RUNID, CYCNO, ALMNO, MBFNO, POOL
TASKNO	equ	3
PRITY	equ	4
MPLNO	equ	1
MAILNO	equ	1
EVFLG	equ	1
SMPHNO	equ	1
RUNID	equ	1
CYCNO	equ	1
ALMNO	equ	1
MBFNO	equ	1
POOL	equ	64
	public TDT, PDT, MBDT, TDI, VIFADR
	public TCB, TOP, CHTBL, CHPRTBL, CNDTN, QUTBL, RDINF, SYSSTS, INTNST, MBCB, PCB, MCB, SCB, ECB
	public WTMCNT, CLKCNT, SYSCLK, TMCB, TMCB2, TMCB3, CCB, ACB, MPA, POOLEND, OsmoC_EVT
	public ctx2, block3, block4, buffer1
	extern large _task_idle, _task_worker, _task_logger, _irq_timer, _cyc_blink, _startup
f_const	section romdata large align=1,1
TDT:
	db	1
	dl	_task_idle
	dl	stack1
	db	2
	dl	_task_worker
	dl	stack2
	db	3
	dl	_task_logger
	dl	stack3
PDT:
	dw	16, 4
MBDT:
	dl	buffer1
	dw	16, 8
TDI:
	dw	10, 1
VIFADR:
	dw	0x0100, 0x9600, 0, 0, 0, 0, 0, 0, 0, 0
f_data	section data large align=1,1
TCB:
	dw	2, 0
	dl	0, ctx2, stack3
TOP:
	dw	0, 2, 4, 0, 0
CHTBL:
	dw	0, 2, 4, 0
CHPRTBL:
	dw	0
CNDTN:
	db	0, 0, 2, 2, 4, 2, 6, 0
QUTBL:
	db	0, 0, 0x01, 0
RDINF:
	dw	0x0006
SYSSTS:
	dw	0
INTNST:
	db	0, 0
MBCB:
	dw	0, 0, 0, 0
PCB:
	dl	block3
MCB:
	dl	0, 0
	dw	0
SCB:
	db	1
	dw	0
ECB:
	dw	0x0005, 0, 0
WTMCNT:
	dw	0
CLKCNT:
	dw	0
SYSCLK:
	dw	0, 0, 1234
TMCB:
	dw	0
TMCB2:
	dw	1
TMCB3:
	dw	0
CCB:
	dw	0, 0
	dp	_cyc_blink
	db	1
	dw	1000, 0, 500, 0
ACB:
	dw	0, 0
	dp	0
	db	0
	dw	0, 0, 0, 0
MPA:
	dfb	16, 0
	dfb	16, 0
block3:
	dl	block4
	dfb	12, 0
block4:
	dl	MPA
	dfb	12, 0
POOLEND:
	dfb	0x80, 0
stack1:
	dfb	0x40, 0
ctx2:
	dfb	32, 0
	dw	_task_worker&0xFFFF
	dfb	30, 0
stack2:
	dfb	0x80, 0
stack3:
buffer1:
	dfb	16, 0
OsmoC_EVT:
	dw	0
s_vector section romdata large align=1,1
	dl	_startup, _irq_timer
	end
