'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService } = require('../test-support/helpers');
const { hashToken } = require('../src/security');

const DAY = 24 * 60 * 60 * 1000;
const ago = (ms) => new Date(Date.now() - ms).toISOString();

describe('session expiry', () => {
  let t;
  before(async () => { t = await startService(); });
  after(() => t.stop());

  const sessionRow = (token) => t.store.db.prepare('SELECT * FROM sessions WHERE token_hash = ?').get(hashToken(token));
  const setStamps = (token, createdAt, lastUsedAt) => t.store.db
    .prepare('UPDATE sessions SET created_at = ?, last_used_at = ? WHERE token_hash = ?')
    .run(createdAt, lastUsedAt, hashToken(token));

  it('refuses a token whose session went unused for 30 days, on HTTP and at the handshake', async () => {
    const cases = [
      ['created and last used in 2015', '2015-03-01T10:00:00.000Z', '2015-03-01T10:00:00.000Z'],
      ['used 31 days ago', ago(40 * DAY), ago(31 * DAY)],
      ['no known use', ago(40 * DAY), ''],
    ];
    for (const [name, createdAt, lastUsedAt] of cases) {
      const user = await t.register('stale');
      setStamps(user.token, createdAt, lastUsedAt);
      await assert.rejects(t.connect(user.token), (err) => err.message === 'Unauthorized', name);
      const res = await t.api('GET', '/auth/me', { token: user.token });
      assert.equal(res.status, 401, name);
      assert.equal(sessionRow(user.token), undefined, `${name}: the expired session is gone`);
    }
  });

  it('keeps a session in use alive, moving its expiry without a write on every request', async () => {
    const user = await t.register('steady');
    const cases = [
      // [last use, stamp expected afterwards: moved to now or left as it was]
      [ago(29 * DAY), 'moved'],
      [ago(2 * 60 * 1000), 'moved'],
      [ago(5 * 1000), 'kept'],
    ];
    for (const [lastUsedAt, expected] of cases) {
      setStamps(user.token, '2015-03-01T10:00:00.000Z', lastUsedAt);
      const before_ = Date.now();
      assert.equal((await t.api('GET', '/friends', { token: user.token })).status, 200, lastUsedAt);
      const stamp = sessionRow(user.token).last_used_at;
      if (expected === 'kept') assert.equal(stamp, lastUsedAt);
      else assert.ok(Date.parse(stamp) >= before_ - 1000, `${lastUsedAt} moved to ${stamp}`);
    }
    // A connection counts as use as well.
    setStamps(user.token, '2015-03-01T10:00:00.000Z', ago(29 * DAY));
    await t.connect(user.token);
    assert.ok(Date.parse(sessionRow(user.token).last_used_at) > Date.now() - DAY);
  });

  it('stamps a new session as used when it is created', async () => {
    const user = await t.register('fresh');
    const row = sessionRow(user.token);
    assert.equal(row.last_used_at, row.created_at);
  });
});

describe('session expiry settings', () => {
  it('uses the idle period given to the service', async () => {
    const t = await startService({ sessionIdleMs: 60 * 60 * 1000 });
    try {
      const user = await t.register('brief');
      t.store.db.prepare('UPDATE sessions SET last_used_at = ?').run(ago(2 * 60 * 60 * 1000));
      assert.equal((await t.api('GET', '/auth/me', { token: user.token })).status, 401);
    } finally {
      await t.stop();
    }
  });
});
