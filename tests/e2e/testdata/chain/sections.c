/* Code and data in sections of their own, placed by sections.lcf. */
#pragma section code rom_code
#pragma section data ram_data
int counter = 5;
int table[4] = { 1, 2, 3, 4 };

int bump(int n) { counter += n; return counter; }

int main(void)
{
    int i, sum = 0;
    for (i = 0; i < 4; i++) sum += table[i];
    return bump(sum);
}
