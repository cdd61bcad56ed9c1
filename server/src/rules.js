'use strict';

// Rules shared by the HTTP routes and the realtime handlers, so that a chat
// message or a transfer status is treated the same whichever way it arrives.

const { messageRecord, transferRecord } = require('./records');

class HttpError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

const MAX_MESSAGE_LENGTH = 5000;
const TRANSFER_STATUSES = ['pending', 'transferring', 'completed', 'failed', 'declined'];

// Looks users up once per answer; lists mostly repeat the same two people.
function userCache(store) {
  const cache = new Map();
  return (id) => {
    if (!cache.has(id)) cache.set(id, store.userById(id));
    return cache.get(id);
  };
}

function messageOut(store, row, lookup = userCache(store)) {
  return messageRecord(row, lookup(row.sender_id));
}

function transferOut(store, row, lookup = userCache(store)) {
  return transferRecord(row, lookup(row.sender_id), lookup(row.receiver_id));
}

// The other user of a chat or transfer must exist and be a friend.
function requireFriend(store, me, otherId) {
  const other = store.userById(otherId);
  if (!other || other.id === me.id) throw new HttpError(404, 'User not found');
  if (!store.areFriends(me.id, other.id)) throw new HttpError(403, 'You can only do this with friends');
  return other;
}

function cleanMessageContent(content) {
  if (typeof content !== 'string') throw new HttpError(400, 'Message content is required');
  const text = content.trim();
  if (!text) throw new HttpError(400, 'Message cannot be empty');
  if (text.length > MAX_MESSAGE_LENGTH) {
    throw new HttpError(400, `Message is too long (at most ${MAX_MESSAGE_LENGTH} characters)`);
  }
  return text;
}

// `limiter` (a RateLimiter) is charged only for messages that would be stored.
function postMessage(store, me, friendId, content, limiter) {
  const text = cleanMessageContent(content);
  const friend = requireFriend(store, me, friendId);
  if (limiter) limiter.take(me.id);
  const row = store.insertMessage(me.id, friend.id, text);
  return { friend, message: messageRecord(row, me) };
}

// A transfer's record only moves forward: it starts pending, may be marked
// transferring, and ends completed, failed or declined. An end is final: the
// two sides report independently, and neither a late report nor a rewrite of
// the history may change it. Repeating the current status is harmless.
const NEXT_STATUSES = {
  pending: ['transferring', 'completed', 'failed', 'declined'],
  transferring: ['completed', 'failed'],
  completed: [],
  failed: [],
  declined: [],
};

function canChangeStatus(current, requested) {
  return current === requested || (NEXT_STATUSES[current] || []).includes(requested);
}

// Only the receiver knows that the file arrived whole and was saved. The sender's "completed" says
// that every byte went out, so the record stays open for the receiver's word, which may still be a
// failure (a damaged file, a full disk, a channel closed before the end).
function recordedStatus(transfer, userId, reported) {
  return reported === 'completed' && transfer.sender_id === userId ? 'transferring' : reported;
}

function statusChangeRefusal(current, requested) {
  if (NEXT_STATUSES[current] && NEXT_STATUSES[current].length === 0) return `This transfer is already ${current}`;
  return `A ${current} transfer cannot become ${requested}`;
}

module.exports = {
  HttpError,
  MAX_MESSAGE_LENGTH,
  TRANSFER_STATUSES,
  userCache,
  messageOut,
  transferOut,
  requireFriend,
  cleanMessageContent,
  postMessage,
  canChangeStatus,
  recordedStatus,
  statusChangeRefusal,
};
