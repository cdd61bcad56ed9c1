'use strict';

const crypto = require('node:crypto');

// Creation times never repeat or go backwards within one process, so that
// "newest first" is well defined even across tables (conversations compare a
// friendship's creation with its latest message).
let lastStamp = 0;
function nowIso() {
  lastStamp = Math.max(Date.now(), lastStamp + 1);
  return new Date(lastStamp).toISOString();
}
const pairOf = (a, b) => (a < b ? [a, b] : [b, a]);

// Case-insensitive uniqueness for user names and e-mail addresses is enforced
// through these normalised key columns.
const usernameKey = (username) => username.toLowerCase();
const emailKey = (email) => email.trim().toLowerCase();

// Thin data-access layer over SQLite. All statements use bound parameters.
const DAY = 24 * 60 * 60 * 1000;
const SESSION_DEFAULTS = { idleMs: 30 * DAY, touchMs: 60 * 1000 };

class Store {
  // `sessions.idleMs`: how long a session may go unused before it expires;
  // `sessions.touchMs`: how stale its last-use stamp may get before a use
  // writes it again, which spares a write on every request.
  constructor(db, { sessions = {} } = {}) {
    this.db = db;
    this.sessionPolicy = { ...SESSION_DEFAULTS, ...sessions };
    const q = (sql) => db.prepare(sql);
    this.s = {
      userById: q('SELECT * FROM users WHERE id = ?'),
      userByEmail: q('SELECT * FROM users WHERE email_key = ?'),
      userByUsername: q('SELECT * FROM users WHERE username_key = ?'),
      insertUser: q(`INSERT INTO users (id, username, username_key, email, email_key, password_hash, role, bio, badges, created_at)
                     VALUES (@id, @username, @usernameKey, @email, @emailKey, @passwordHash, @role, @bio, @badges, @createdAt)`),
      updateBio: q('UPDATE users SET bio = ? WHERE id = ?'),
      updatePictureDigest: q('UPDATE users SET picture_digest = ? WHERE id = ?'),
      upsertPicture: q(`INSERT INTO pictures (user_id, content_type, data) VALUES (?, ?, ?)
                        ON CONFLICT (user_id) DO UPDATE SET content_type = excluded.content_type, data = excluded.data`),
      picture: q(`SELECT users.picture_digest AS digest, pictures.content_type, pictures.data
                  FROM users JOIN pictures ON pictures.user_id = users.id WHERE users.id = ?`),
      searchUsers: q(`SELECT * FROM users WHERE id <> ? AND instr(username_key, ?) > 0
                      ORDER BY username_key, seq LIMIT ?`),

      insertSession: q('INSERT INTO sessions (token_hash, user_id, created_at, last_used_at) VALUES (?, ?, ?, ?)'),
      session: q('SELECT * FROM sessions WHERE token_hash = ?'),
      touchSession: q('UPDATE sessions SET last_used_at = ? WHERE token_hash = ?'),
      deleteSession: q('DELETE FROM sessions WHERE token_hash = ?'),
      deleteIdleSessions: q('DELETE FROM sessions WHERE last_used_at < ?'),

      friendship: q('SELECT * FROM friendships WHERE user_low = ? AND user_high = ?'),
      insertFriendship: q('INSERT INTO friendships (id, user_low, user_high, created_at) VALUES (?, ?, ?, ?)'),
      deleteFriendship: q('DELETE FROM friendships WHERE user_low = ? AND user_high = ?'),
      friendsOf: q(`SELECT f.id AS friendship_id, f.created_at AS friendship_created_at, f.seq AS friendship_seq, u.*
                    FROM friendships f JOIN users u ON u.id = CASE WHEN f.user_low = @me THEN f.user_high ELSE f.user_low END
                    WHERE f.user_low = @me OR f.user_high = @me
                    ORDER BY u.username_key, u.seq`),

      requestById: q('SELECT * FROM friend_requests WHERE id = ?'),
      requestBetween: q(`SELECT * FROM friend_requests
                         WHERE (requester_id = @a AND addressee_id = @b) OR (requester_id = @b AND addressee_id = @a)`),
      insertRequest: q('INSERT INTO friend_requests (id, requester_id, addressee_id, created_at) VALUES (?, ?, ?, ?)'),
      deleteRequest: q('DELETE FROM friend_requests WHERE id = ?'),
      incoming: q(`SELECT r.id AS request_id, u.* FROM friend_requests r JOIN users u ON u.id = r.requester_id
                   WHERE r.addressee_id = ? ORDER BY r.created_at DESC, r.seq DESC`),
      outgoing: q(`SELECT r.id AS request_id, u.* FROM friend_requests r JOIN users u ON u.id = r.addressee_id
                   WHERE r.requester_id = ? ORDER BY r.created_at DESC, r.seq DESC`),

      insertMessage: q(`INSERT INTO messages (id, pair_low, pair_high, sender_id, receiver_id, content, created_at)
                        VALUES (@id, @low, @high, @senderId, @receiverId, @content, @createdAt)`),
      messageById: q('SELECT * FROM messages WHERE id = ?'),
      latestMessages: q('SELECT * FROM messages WHERE pair_low = ? AND pair_high = ? ORDER BY seq DESC LIMIT ?'),
      countMessages: q('SELECT count(*) AS n FROM messages WHERE pair_low = ? AND pair_high = ?'),

      insertTransfer: q(`INSERT INTO transfers (id, sender_id, receiver_id, file_name, file_size, file_type, status, created_at)
                         VALUES (@id, @senderId, @receiverId, @fileName, @fileSize, @fileType, @status, @createdAt)`),
      transferById: q('SELECT * FROM transfers WHERE id = ?'),
      updateTransferStatus: q('UPDATE transfers SET status = ? WHERE id = ?'),
      transfersOf: q(`SELECT * FROM transfers WHERE sender_id = @me OR receiver_id = @me
                      ORDER BY created_at DESC, seq DESC LIMIT @limit`),
      countTransfersBetween: q(`SELECT count(*) AS n FROM transfers
                                WHERE (sender_id = @a AND receiver_id = @b) OR (sender_id = @b AND receiver_id = @a)`),
    };
  }

  transaction(fn) {
    return this.db.transaction(fn)();
  }

  // ---- users

  userById(id) {
    return typeof id === 'string' ? this.s.userById.get(id) : undefined;
  }

  userByEmail(email) {
    return this.s.userByEmail.get(emailKey(email));
  }

  userByUsername(username) {
    return this.s.userByUsername.get(usernameKey(username));
  }

  insertUser({ username, email, passwordHash, role = 'user', bio = '', badges = [], createdAt = nowIso() }) {
    const id = crypto.randomUUID();
    this.s.insertUser.run({
      id,
      username,
      usernameKey: usernameKey(username),
      email: email.trim(),
      emailKey: emailKey(email),
      passwordHash,
      role,
      bio,
      badges: JSON.stringify(badges),
      createdAt,
    });
    return this.userById(id);
  }

  // `picture` is { contentType, data, digest } as parsePictureDataUrl makes it.
  updateProfile(userId, { bio, picture }) {
    this.transaction(() => {
      if (bio !== undefined) this.s.updateBio.run(bio, userId);
      if (picture !== undefined) {
        this.s.upsertPicture.run(userId, picture.contentType, picture.data);
        this.s.updatePictureDigest.run(picture.digest, userId);
      }
    });
    return this.userById(userId);
  }

  // { digest, content_type, data } of the user's current picture, if any.
  picture(userId) {
    return typeof userId === 'string' ? this.s.picture.get(userId) : undefined;
  }

  searchUsers(selfId, query, limit) {
    return this.s.searchUsers.all(selfId, query.toLowerCase(), limit);
  }

  // ---- sessions

  insertSession(tokenHash, userId) {
    const now = nowIso();
    // Sign-ins are rare enough to sweep out sessions nobody will present again.
    this.s.deleteIdleSessions.run(new Date(Date.now() - this.sessionPolicy.idleMs).toISOString());
    this.s.insertSession.run(tokenHash, userId, now, now);
  }

  // The user a token belongs to, as long as its session has been used within
  // the idle period; each use moves the expiry.
  sessionUser(tokenHash) {
    const session = this.s.session.get(tokenHash);
    if (!session) return undefined;
    const now = Date.now();
    const idle = now - Date.parse(session.last_used_at);
    if (!(idle <= this.sessionPolicy.idleMs)) {
      this.s.deleteSession.run(tokenHash);
      return undefined;
    }
    if (idle > this.sessionPolicy.touchMs) this.s.touchSession.run(new Date(now).toISOString(), tokenHash);
    return this.userById(session.user_id);
  }

  deleteSession(tokenHash) {
    return this.s.deleteSession.run(tokenHash).changes > 0;
  }

  // ---- friends

  friendship(a, b) {
    return this.s.friendship.get(...pairOf(a, b));
  }

  areFriends(a, b) {
    return typeof a === 'string' && typeof b === 'string' && a !== b && Boolean(this.friendship(a, b));
  }

  insertFriendship(a, b, createdAt = nowIso()) {
    const id = crypto.randomUUID();
    this.s.insertFriendship.run(id, ...pairOf(a, b), createdAt);
    return this.friendship(a, b);
  }

  deleteFriendship(a, b) {
    return this.s.deleteFriendship.run(...pairOf(a, b)).changes > 0;
  }

  friendsOf(userId) {
    return this.s.friendsOf.all({ me: userId });
  }

  requestById(id) {
    return typeof id === 'string' ? this.s.requestById.get(id) : undefined;
  }

  requestBetween(a, b) {
    return this.s.requestBetween.get({ a, b });
  }

  insertRequest(requesterId, addresseeId, createdAt = nowIso()) {
    const id = crypto.randomUUID();
    this.s.insertRequest.run(id, requesterId, addresseeId, createdAt);
    return this.requestById(id);
  }

  deleteRequest(id) {
    return this.s.deleteRequest.run(id).changes > 0;
  }

  incomingRequests(userId) {
    return this.s.incoming.all(userId);
  }

  outgoingRequests(userId) {
    return this.s.outgoing.all(userId);
  }

  // ---- chat

  insertMessage(senderId, receiverId, content, createdAt = nowIso()) {
    const id = crypto.randomUUID();
    const [low, high] = pairOf(senderId, receiverId);
    this.s.insertMessage.run({ id, low, high, senderId, receiverId, content, createdAt });
    return this.s.messageById.get(id);
  }

  // The newest `limit` messages between two users, oldest first.
  latestMessages(a, b, limit) {
    return this.s.latestMessages.all(...pairOf(a, b), limit).reverse();
  }

  lastMessage(a, b) {
    return this.s.latestMessages.get(...pairOf(a, b), 1);
  }

  countMessages(a, b) {
    return this.s.countMessages.get(...pairOf(a, b)).n;
  }

  // ---- transfers

  insertTransfer({ senderId, receiverId, fileName, fileSize, fileType, status = 'pending', createdAt = nowIso() }) {
    const id = crypto.randomUUID();
    this.s.insertTransfer.run({ id, senderId, receiverId, fileName, fileSize, fileType, status, createdAt });
    return this.transferById(id);
  }

  transferById(id) {
    return typeof id === 'string' ? this.s.transferById.get(id) : undefined;
  }

  setTransferStatus(id, status) {
    this.s.updateTransferStatus.run(status, id);
    return this.transferById(id);
  }

  transfersOf(userId, limit) {
    return this.s.transfersOf.all({ me: userId, limit });
  }

  countTransfersBetween(a, b) {
    return this.s.countTransfersBetween.get({ a, b }).n;
  }
}

module.exports = { Store };
