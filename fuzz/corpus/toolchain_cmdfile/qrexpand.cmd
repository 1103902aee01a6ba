 f.mac -o x.app
