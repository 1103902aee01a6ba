-$ -ofile.out f.app
