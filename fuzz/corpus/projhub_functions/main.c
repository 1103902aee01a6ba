int main(int argc, char *argv[])
{
  return 0;
}
#if 0
int x() {}
#else
static int y(void) { return 1; }
#endif
