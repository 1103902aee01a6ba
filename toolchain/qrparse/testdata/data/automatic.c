/* Automatic initializers: an assignment, and a copy from a static object. */
void f(void)
{
    int k = 5;
    int arr[3] = {1, 2, 3};
}
