CONFIG = Debug
ifeq($(CONFIG), Debug)
CFLAGS = -g -O0
endif
ifeq($(CONFIG),Release)
CFLAGS = -O1
endif

prog.abs : a.rel prog.lcf
	qrbind -o prog.abs -f prog.lcf a.rel
	qrhex -Fh16 -ra 0x1000,0x1fff prog.abs

a.rel : a.c
	qrdrive -c $(CFLAGS) a.c
