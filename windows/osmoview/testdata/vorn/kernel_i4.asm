; The i4 kernel's tables as its configurator lays them out (little-endian
; records), for the road cases of the i4 windows on the Vorn simulator:
; three tasks (task 1 running, task 2 ready, task 3 dormant) and two
; mailboxes in FIFO order with two messages each; no other object.  With
; main.c; the symbols of the Vorn kernel are not there, so the i4 kernel's
; "_Osmo_Rlog" decides the kernel kind.
	$MAXIMUM
	module kerneli4
	public _Osmo_Rknl, _Osmo_Wknl, _Osmo_WtskChn, _Osmo_WtmoChn, _Osmo_Rtsk, _Osmo_Wtsk
	public _Osmo_Rmbx, _Osmo_Wmbx, _Osmo_Rlog
	extern large _task_idle, _task_worker, _task_logger
f_const	section romdata large align=1,1
_Osmo_Rknl:
	db	3, 0
	dw	0, 0, 0, 2, 0, 0, 0, 0
	db	0, 0, 0, 0, 8, 1
	dfb	4, 0
	dl	0
	dfb	36, 0
_Osmo_Rtsk:
	dl	0, _task_idle
	db	0, 1
	dw	0x40
	dl	stack1, 0
	dl	0, _task_worker
	db	0, 2
	dw	0x40
	dl	stack2, 0
	dl	0, _task_logger
	db	0, 3
	dw	0x40
	dl	stack3, 0
_Osmo_Rmbx:
	db	0, 0
	dw	0
	dl	header1
	db	0, 0
	dw	0
	dl	header2
_Osmo_Rlog:
	dl	0, 1
f_data	section data large align=1,1
_Osmo_Wknl:
	dw	0
	db	0, 1, 0, 0
	dw	0
	dl	0, 0
_Osmo_WtskChn:
	dw	0, 0, 0
_Osmo_WtmoChn:
	dw	0, 0, 0
_Osmo_Wtsk:
	db	1, 0, 0, 0, 1, 0
	dw	0
	dl	0, stack1
	db	2, 0, 0, 0, 2, 0
	dw	0
	dl	0, stack2
	db	3, 0, 0, 0, 16, 0
	dw	0
	dl	0, stack3
_Osmo_Wmbx:
	dw	0, 0
header1:
	dl	message11
header2:
	dl	message21
message11:
	dl	message12, 0x1111
message12:
	dl	0, 0x1212
message21:
	dl	message22, 0x2121
message22:
	dl	0, 0x2222
stack1:
	dfb	0x40, 0
stack2:
	dfb	0x40, 0
stack3:
	dfb	0x40, 0
	end
