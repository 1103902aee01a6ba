/* The sum of 1 to 10 as the exit value. */
int main(void){long s=0;int i;for(i=1;i<=10;i++)s+=i;return (int)s;}
