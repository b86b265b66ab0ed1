// The record of what the network game's window shows about the connection.
#include "net/net_status.h"

NetStatus netStatus;
