'use strict';

const fs = require('node:fs');
const path = require('node:path');
const Database = require('better-sqlite3');
const { parsePictureDataUrl } = require('./pictures');

// Every table carries an AUTOINCREMENT `seq` next to the public UUID so that
// lists stay in a stable order even when two rows share a millisecond.
const SCHEMA = `
CREATE TABLE IF NOT EXISTS users (
  seq             INTEGER PRIMARY KEY AUTOINCREMENT,
  id              TEXT NOT NULL UNIQUE,
  username        TEXT NOT NULL,
  username_key    TEXT NOT NULL UNIQUE,
  email           TEXT NOT NULL,
  email_key       TEXT NOT NULL UNIQUE,
  password_hash   TEXT NOT NULL,
  role            TEXT NOT NULL DEFAULT 'user'
                  CHECK (role IN ('owner', 'dev_admin', 'moderator', 'user')),
  bio             TEXT NOT NULL DEFAULT '',
  picture_digest  TEXT,
  badges          TEXT NOT NULL DEFAULT '[]',
  created_at      TEXT NOT NULL
);

-- The bytes of each user's current picture; users.picture_digest names them.
CREATE TABLE IF NOT EXISTS pictures (
  user_id      TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  content_type TEXT NOT NULL,
  data         BLOB NOT NULL
);

CREATE TABLE IF NOT EXISTS sessions (
  token_hash   TEXT PRIMARY KEY,
  user_id      TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at   TEXT NOT NULL,
  last_used_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS friend_requests (
  seq          INTEGER PRIMARY KEY AUTOINCREMENT,
  id           TEXT NOT NULL UNIQUE,
  requester_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  addressee_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at   TEXT NOT NULL,
  UNIQUE (requester_id, addressee_id)
);
CREATE INDEX IF NOT EXISTS friend_requests_addressee ON friend_requests(addressee_id);

CREATE TABLE IF NOT EXISTS friendships (
  seq        INTEGER PRIMARY KEY AUTOINCREMENT,
  id         TEXT NOT NULL UNIQUE,
  user_low   TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  user_high  TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  UNIQUE (user_low, user_high),
  CHECK (user_low < user_high)
);
CREATE INDEX IF NOT EXISTS friendships_high ON friendships(user_high);

CREATE TABLE IF NOT EXISTS messages (
  seq         INTEGER PRIMARY KEY AUTOINCREMENT,
  id          TEXT NOT NULL UNIQUE,
  pair_low    TEXT NOT NULL,
  pair_high   TEXT NOT NULL,
  sender_id   TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  receiver_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  content     TEXT NOT NULL,
  created_at  TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS messages_pair ON messages(pair_low, pair_high, seq);

CREATE TABLE IF NOT EXISTS transfers (
  seq         INTEGER PRIMARY KEY AUTOINCREMENT,
  id          TEXT NOT NULL UNIQUE,
  sender_id   TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  receiver_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  file_name   TEXT NOT NULL,
  file_size   INTEGER NOT NULL CHECK (file_size >= 0),
  file_type   TEXT NOT NULL DEFAULT '',
  status      TEXT NOT NULL
              CHECK (status IN ('pending', 'transferring', 'completed', 'failed', 'declined')),
  created_at  TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS transfers_sender ON transfers(sender_id, created_at);
CREATE INDEX IF NOT EXISTS transfers_receiver ON transfers(receiver_id, created_at);
`;

// Indexes on columns that older database files only get from migrate().
const LATE_INDEXES = `
CREATE INDEX IF NOT EXISTS sessions_last_used ON sessions(last_used_at);
`;

const columnsOf = (db, table) => db.prepare(`PRAGMA table_info(${table})`).all().map((c) => c.name);

// Brings a database file written by an older version of the service up to
// the current schema. Fresh databases already have it.
function migrate(db) {
  db.transaction(() => {
    if (!columnsOf(db, 'sessions').includes('last_used_at')) {
      // When an old session was last used is unknown: count from its creation.
      db.exec("ALTER TABLE sessions ADD COLUMN last_used_at TEXT NOT NULL DEFAULT ''");
      db.exec('UPDATE sessions SET last_used_at = created_at');
    }
    if (columnsOf(db, 'users').includes('profile_picture')) {
      if (!columnsOf(db, 'users').includes('picture_digest')) db.exec('ALTER TABLE users ADD COLUMN picture_digest TEXT');
      const rows = db.prepare('SELECT id, profile_picture FROM users WHERE profile_picture IS NOT NULL').all();
      const keep = db.prepare('INSERT OR REPLACE INTO pictures (user_id, content_type, data) VALUES (?, ?, ?)');
      const name = db.prepare('UPDATE users SET picture_digest = ? WHERE id = ?');
      for (const row of rows) {
        const picture = parsePictureDataUrl(row.profile_picture);
        if (!picture) continue;
        keep.run(row.id, picture.contentType, picture.data);
        name.run(picture.digest, row.id);
      }
      db.exec('ALTER TABLE users DROP COLUMN profile_picture');
    }
  })();
}

function openDatabase(location = ':memory:') {
  const inMemory = location === ':memory:';
  if (!inMemory) {
    fs.mkdirSync(path.dirname(path.resolve(location)), { recursive: true });
  }
  const db = new Database(location);
  if (!inMemory) db.pragma('journal_mode = WAL');
  db.pragma('foreign_keys = ON');
  db.exec(SCHEMA);
  migrate(db);
  db.exec(LATE_INDEXES);
  return db;
}

module.exports = { openDatabase };
