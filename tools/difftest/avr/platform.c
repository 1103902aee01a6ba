/* The peer's platform for the differential test's programs: an ATmega2560
   under simavr.  putchar writes to the first UART; exit writes "exit" and
   the status, then stops the simulator (it sleeps with interrupts off).  A
   timer counts the cycle budget (BUDGET overflows of Timer1, 2^26 cycles
   each) and stops the program with "budget" when it is spent; a program
   whose stack grew into its data ends with "stack" instead of "exit".
   Test support only. */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>
#include <stdint.h>

#ifndef BUDGET
#define BUDGET 16
#endif

extern uint8_t __heap_start;
static volatile uint16_t overflows;

int putchar(int c) {
  while (!(UCSR0A & (1 << UDRE0))) continue;
  UDR0 = (uint8_t)c;
  return c;
}

static void text(const char* s) {
  while (*s) putchar(*s++);
}

static void stop(void) {
  cli();
  sleep_enable();
  for (;;) sleep_cpu();
}

/* The lowest bytes the stack may reach hold a pattern until it does. */
#define GUARD 32
static void guard(void) {
  uint8_t* p = &__heap_start;
  int i;
  for (i = 0; i < GUARD; i++) p[i] = (uint8_t)(0xA5 ^ i);
}
static int guarded(void) {
  const uint8_t* p = &__heap_start;
  int i;
  for (i = 0; i < GUARD; i++)
    if (p[i] != (uint8_t)(0xA5 ^ i)) return 0;
  return 1;
}

__attribute__((constructor)) static void begin(void) {
  guard();
  TCCR1A = 0;
  TCCR1B = (1 << CS12) | (1 << CS10); /* the clock divided by 1024 */
  TIMSK1 = 1 << TOIE1;
  sei();
}

ISR(TIMER1_OVF_vect) {
  if (++overflows >= BUDGET) {
    text("budget\n");
    stop();
  }
}

void exit(int status) {
  char digits[6];
  int n = 0;
  unsigned u = (unsigned)status;
  cli();
  if (!guarded()) {
    text("stack\n");
    stop();
  }
  text("exit ");
  do {
    digits[n++] = (char)('0' + u % 10);
    u /= 10;
  } while (u);
  while (n) putchar(digits[--n]);
  putchar('\n');
  stop();
}
