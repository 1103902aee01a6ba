-$ -ls "prog.abs"
