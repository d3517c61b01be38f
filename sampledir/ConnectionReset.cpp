/*
 * Sets the linger option before abort() closes the descriptor, so that the close resets.
 */
#include "ConnectionReset.h"

#include <QTcpSocket>

#include <sys/socket.h>

void resetConnection(QTcpSocket *socket)
{
    const struct linger now = {1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    socket->abort();
}
