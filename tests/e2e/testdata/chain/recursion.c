/* Recursion with long multiply, divide and remainder. */
long fact(long n) { return n <= 1 ? 1 : n * fact(n - 1); }

unsigned long gcd(unsigned long a, unsigned long b) { return b == 0 ? a : gcd(b, a % b); }

long digits(long n) { return n < 10 && n > -10 ? 1 : 1 + digits(n / 10); }

long results[3];

int main(void)
{
    results[0] = fact(10);
    results[1] = (long)gcd(1071UL, 462UL);
    results[2] = digits(-123456789L);
    return (int)(results[0] % 7);
}
