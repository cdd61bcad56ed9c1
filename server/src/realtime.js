'use strict';

const { Server } = require('socket.io');
const { hashToken } = require('./security');
const { HttpError, postMessage, canChangeStatus, recordedStatus } = require('./rules');
const { RateLimited } = require('./limits');

const RELAYED_EVENTS = ['file_offer', 'file_answer', 'ice_candidate', 'transfer_status'];
const REPORTED_STATUSES = ['completed', 'failed', 'declined'];

const userRoom = (userId) => `user:${userId}`;
const tokenRoom = (tokenHash) => `token:${tokenHash}`;
const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// The receiver acts on who sent the event; only the service knows that.
const stampSender = (event, body, sender) => ({ ...body, fromUserId: sender.id, fromUsername: sender.username });

// relayBody(event, body, sender) gives what a relayed event carries to its
// target, or null to drop it; sender is { id, username }. Only the interop
// tests replace it, to stand in for a plainer service than this one.
function createRealtime(httpServer, {
  store, log, pingInterval, pingTimeout, chatLimiter, relayBody = stampSender,
}) {
  const options = { path: '/socket.io/', serveClient: false, transports: ['websocket', 'polling'] };
  if (pingInterval !== undefined) options.pingInterval = pingInterval;
  if (pingTimeout !== undefined) options.pingTimeout = pingTimeout;
  const io = new Server(httpServer, options);

  io.use((socket, next) => {
    const auth = socket.handshake.auth;
    const token = isObject(auth) ? auth.token : undefined;
    const tokenHash = typeof token === 'string' && token ? hashToken(token) : null;
    const user = tokenHash && store.sessionUser(tokenHash);
    if (!user) return next(new Error('Unauthorized'));
    socket.data.userId = user.id;
    socket.data.tokenHash = tokenHash;
    return next();
  });

  // The session is re-read for every event so that a connection whose token
  // was revoked in the meantime can do nothing more.
  function currentUser(socket) {
    const user = store.sessionUser(socket.data.tokenHash);
    if (!user) socket.disconnect(true);
    return user;
  }

  function recordStatus(me, { transferId, status }) {
    if (!REPORTED_STATUSES.includes(status)) return;
    store.transaction(() => {
      const transfer = store.transferById(transferId);
      if (!transfer || (transfer.sender_id !== me.id && transfer.receiver_id !== me.id)) return;
      const recorded = recordedStatus(transfer, me.id, status);
      if (transfer.status === recorded || !canChangeStatus(transfer.status, recorded)) return;
      store.setTransferStatus(transfer.id, recorded);
    });
  }

  function relay(socket, event, payload) {
    if (!isObject(payload) || typeof payload.targetUserId !== 'string') return;
    const me = currentUser(socket);
    if (!me) return;
    const { targetUserId, ...body } = payload;
    if (event === 'transfer_status') recordStatus(me, body);
    if (!store.areFriends(me.id, targetUserId)) return;
    const relayed = relayBody(event, body, { id: me.id, username: me.username });
    if (relayed) io.to(userRoom(targetUserId)).emit(event, relayed);
  }

  function sendMessage(socket, payload) {
    if (!isObject(payload)) return;
    const me = currentUser(socket);
    if (!me) return;
    try {
      const { friend, message } = postMessage(store, me, payload.friendId, payload.content, chatLimiter);
      socket.emit('message_sent', message);
      io.to(userRoom(friend.id)).emit('new_message', message);
    } catch (err) {
      // Other refusals stay silent as they always were; a throttled sender
      // learns when to try again, in the same words as over HTTP.
      if (err instanceof RateLimited) {
        socket.emit('rate_limited', { event: 'send_message', error: err.message, retryAfter: err.retryAfter });
      } else if (!(err instanceof HttpError)) {
        throw err;
      }
    }
  }

  function typing(socket, payload) {
    if (!isObject(payload) || typeof payload.friendId !== 'string') return;
    const me = currentUser(socket);
    if (!me || !store.areFriends(me.id, payload.friendId)) return;
    io.to(userRoom(payload.friendId)).emit('user_typing', { username: me.username });
  }

  // A misbehaving client must never take the service down.
  const guarded = (socket, event, fn) => socket.on(event, (payload) => {
    try {
      fn(socket, payload);
    } catch (err) {
      log.error(`Realtime ${event} handler failed:`, err);
    }
  });

  io.on('connection', (socket) => {
    socket.join([userRoom(socket.data.userId), tokenRoom(socket.data.tokenHash)]);
    for (const event of RELAYED_EVENTS) guarded(socket, event, (s, p) => relay(s, event, p));
    guarded(socket, 'send_message', sendMessage);
    guarded(socket, 'typing', typing);
  });

  return {
    io,
    toUser(userId, event, payload) {
      io.to(userRoom(userId)).emit(event, payload);
    },
    dropToken(tokenHash) {
      io.in(tokenRoom(tokenHash)).disconnectSockets(true);
    },
  };
}

module.exports = { createRealtime };
