// ENet's datagrams through batched system calls: its socket calls are taken over here, so a busy pass of the
// loop sends and reads its datagrams in a few sendmmsg and recvmmsg calls instead of one call each.
#pragma once

// Sends every datagram ENet handed over since the last call. Call it after each ENet call that may send.
void datagramsFlush();
// True when a datagram waits to be read: taken from the socket already, or still in it.
bool datagramsWaiting(int socket);
