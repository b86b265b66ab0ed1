// Which transport carries a member's messages.
#include "server/server.h"

void sendToMember(Member* member, const uint8_t* data, size_t size, bool reliable)
{
    if (member->transport == TRANSPORT_UDP)
        udpSend(member, data, size, reliable);
    else
        webSend(member, data, size);
}

void disconnectMember(Member* member)
{
    if (member->transport == TRANSPORT_UDP)
        udpDisconnect(member);
    else
        webDisconnect(member);
}

size_t memberBacklog(Member* member)
{
    return member->transport == TRANSPORT_UDP ? udpBacklog(member) : webBacklog(member);
}
