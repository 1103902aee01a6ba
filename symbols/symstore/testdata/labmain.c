/* Reads one element of an external table and returns it after an external call. */
extern const int table[];
extern void blink(void);

int picked;

int main(void)
{
    picked = table[2];
    blink();
    return picked;
}
