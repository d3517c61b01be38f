#pragma once

class QTcpSocket;

// Closes a connection with a reset (RST) instead of a plain close, as a
// server that refuses or dies does: a zero linger time makes the kernel
// drop what is queued and answer with a reset. The socket is left closed,
// not deleted.
void resetConnection(QTcpSocket *socket);
