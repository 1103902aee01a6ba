	.SUFFIXES: .rel .c
.c.rel :
	cc $<
FLAGS = -#x # c
N = a'#b
x.rel :
ifdef N
else
endif
