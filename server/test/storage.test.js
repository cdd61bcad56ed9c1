'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const Database = require('better-sqlite3');
const { openDatabase } = require('../src/db');
const { Store } = require('../src/store');
const { userRecord } = require('../src/records');

describe('database files of an older version', () => {
  it('move pictures out of the user rows and give sessions a last use', () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brisko-migrate-'));
    const file = path.join(dir, 'old.db');
    try {
      // The tables as the service created them before pictures and session
      // use were kept apart.
      const old = new Database(file);
      old.exec(`
        CREATE TABLE users (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, username TEXT NOT NULL,
          username_key TEXT NOT NULL UNIQUE, email TEXT NOT NULL, email_key TEXT NOT NULL UNIQUE,
          password_hash TEXT NOT NULL, role TEXT NOT NULL DEFAULT 'user', bio TEXT NOT NULL DEFAULT '',
          profile_picture TEXT, badges TEXT NOT NULL DEFAULT '[]', created_at TEXT NOT NULL);
        CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          created_at TEXT NOT NULL);
        INSERT INTO users (id, username, username_key, email, email_key, password_hash, profile_picture, created_at) VALUES
          ('u-1', 'pic', 'pic', 'pic@example.test', 'pic@example.test', 'x', 'data:image/gif;base64,R0lGODlhAQABAAAAACw=', '2024-01-01T00:00:00.000Z'),
          ('u-2', 'plain', 'plain', 'plain@example.test', 'plain@example.test', 'x', NULL, '2024-01-01T00:00:00.000Z');
        INSERT INTO sessions VALUES ('h-1', 'u-1', '2015-03-01T10:00:00.000Z');
      `);
      old.close();

      const db = openDatabase(file);
      try {
        const store = new Store(db);
        const picture = store.picture('u-1');
        assert.equal(picture.content_type, 'image/gif');
        assert.deepEqual(picture.data, Buffer.from('R0lGODlhAQABAAAAACw=', 'base64'));
        assert.equal(userRecord(store.userById('u-1')).profilePicture, `/api/users/u-1/picture?v=${picture.digest}`);
        assert.equal('profilePicture' in userRecord(store.userById('u-2')), false);
        assert.equal(store.sessionUser('h-1'), undefined, 'a session unused since 2015 has expired');
      } finally {
        db.close();
      }
      // Opening it again finds nothing left to do.
      openDatabase(file).close();
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});
