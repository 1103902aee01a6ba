/* The tasks of the Vorn kernel fixture: each task's start routine, the
   vector's interrupt handler and the cyclic handler.  The kernel's tables
   are in kernel.asm; main plays the running task 1. */
int counter;
int spin;

void task_idle(void)
{
    for (;;) spin++;
}

void task_worker(void)
{
    counter += 2;
}

void task_logger(void)
{
    counter += 3;
}

void irq_timer(void)
{
    counter = 0;
}

void cyc_blink(void)
{
    counter = 1;
}

void main(void)
{
    int i;
    for (i = 0; i < 10; i++) counter++;
    task_idle();
}
