/* $(TARGET_NAME): $(MAINPROGRAM) */

int main(void)
{
    /* $(INSERTPROGRAM) */
    return 0;
}
