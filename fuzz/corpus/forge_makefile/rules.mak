X = a \
   b
ifeq($(CFG),Debug)
Y = $(X)
endif
all : prog.abs

prog.abs : main.rel util.rel
	$(LINK) -o $@ $^

%.rel : %.c
	qrdrive -c $< -o $@
