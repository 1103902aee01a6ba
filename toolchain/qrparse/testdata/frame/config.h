#define MODE 2
extern int mode;
