'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService, ISO_MS, UUID } = require('../test-support/helpers');
const security = require('../src/security');

describe('accounts and sessions', () => {
  let t;
  before(async () => { t = await startService(); });
  after(() => t.stop());

  it('registers an account and answers with the own user record and a token', async () => {
    const res = await t.api('POST', '/auth/register', {
      body: { email: ' Dana@Example.test ', password: 'correct-horse', username: 'Dana_9' },
    });
    assert.equal(res.status, 201);
    const { user, token } = res.body;
    assert.deepEqual(Object.keys(user), ['id', 'username', 'email', 'role', 'bio', 'badges', 'createdAt']);
    assert.match(user.id, UUID);
    assert.equal(user.username, 'Dana_9');
    assert.equal(user.email, 'Dana@Example.test');
    assert.equal(user.role, 'user');
    assert.equal(user.bio, '');
    assert.deepEqual(user.badges, []);
    assert.match(user.createdAt, ISO_MS);
    assert.match(token, /^[A-Za-z0-9_-]{43}$/);

    const me = await t.api('GET', '/auth/me', { token });
    assert.equal(me.status, 200);
    assert.deepEqual(me.body, { user });
  });

  it('refuses registrations a user has to correct', async () => {
    const good = { email: 'erin@example.test', password: 'long-enough', username: 'erin' };
    const cases = [
      [{ ...good, email: 'not-an-email' }, /email/i],
      [{ ...good, email: 'a b@example.test' }, /email/i],
      [{ ...good, email: undefined }, /email/i],
      [{ ...good, password: 'short77' }, /at least 8/],
      [{ ...good, password: 12345678 }, /at least 8/],
      [{ ...good, username: 'ab' }, /Username/],
      [{ ...good, username: 'a'.repeat(21) }, /Username/],
      [{ ...good, username: 'has space' }, /Username/],
      [{ ...good, username: 'bad!name' }, /Username/],
      [{ ...good, username: undefined }, /Username/],
    ];
    for (const [body, message] of cases) {
      const res = await t.api('POST', '/auth/register', { body });
      assert.equal(res.status, 400, JSON.stringify(body));
      assert.match(res.body.error, message, JSON.stringify(body));
    }
    // None of the refused attempts created the account.
    assert.equal((await t.api('POST', '/auth/register', { body: good })).status, 201);
  });

  it('refuses e-mail addresses and user names that exist in any letter case', async () => {
    await t.api('POST', '/auth/register', { body: { email: 'frank@example.test', password: 'password-1', username: 'Frank' } });
    const cases = [
      [{ email: 'FRANK@example.test', password: 'password-2', username: 'frank2' }, /email/i],
      [{ email: 'other@example.test', password: 'password-2', username: 'fRANK' }, /username/i],
    ];
    for (const [body, message] of cases) {
      const res = await t.api('POST', '/auth/register', { body });
      assert.equal(res.status, 409);
      assert.match(res.body.error, message);
    }
  });

  it('signs in with the right password only', async () => {
    const user = await t.register('gina');
    const ok = await t.api('POST', '/auth/login', { body: { email: user.email.toUpperCase(), password: user.password } });
    assert.equal(ok.status, 200);
    assert.equal(ok.body.user.id, user.id);
    assert.equal(ok.body.user.email, user.email);
    assert.notEqual(ok.body.token, user.token, 'each sign-in gets its own token');

    for (const body of [
      { email: user.email, password: 'wrong-password' },
      { email: 'nobody@example.test', password: user.password },
    ]) {
      const res = await t.api('POST', '/auth/login', { body });
      assert.equal(res.status, 401);
      assert.deepEqual(res.body, { error: 'Invalid email or password' });
    }
    const missing = await t.api('POST', '/auth/login', { body: { email: user.email } });
    assert.equal(missing.status, 400);
  });

  it('stores neither passwords nor tokens in clear', async () => {
    const user = await t.register('hank');
    const row = t.store.db.prepare('SELECT * FROM users WHERE id = ?').get(user.id);
    assert.ok(!row.password_hash.includes(user.password));
    assert.match(row.password_hash, /^scrypt\$/);
    const sessions = t.store.db.prepare('SELECT token_hash FROM sessions WHERE user_id = ?').all(user.id);
    assert.equal(sessions.length, 1);
    assert.notEqual(sessions[0].token_hash, user.token);
  });

  it('gives every account its own salt', async () => {
    const body = (n) => ({ email: `same${n}@example.test`, password: 'identical-pass', username: `same${n}` });
    await t.api('POST', '/auth/register', { body: body(1) });
    await t.api('POST', '/auth/register', { body: body(2) });
    const hashes = t.store.db.prepare("SELECT password_hash FROM users WHERE username LIKE 'same%'").all();
    assert.equal(hashes.length, 2);
    assert.notEqual(hashes[0].password_hash, hashes[1].password_hash);
  });

  it('answers 401 without a usable bearer token', async () => {
    const user = await t.register('ivy');
    const cases = [
      {},
      { Authorization: 'Bearer' },
      { Authorization: `Basic ${user.token}` },
      { Authorization: 'Bearer not-a-real-token' },
    ];
    for (const headers of cases) {
      for (const [method, path] of [['GET', '/auth/me'], ['GET', '/friends'], ['POST', '/auth/logout']]) {
        const res = await t.api(method, path, { headers });
        assert.equal(res.status, 401, `${method} ${path} ${JSON.stringify(headers)}`);
        assert.equal(typeof res.body.error, 'string');
      }
    }
  });

  it('revokes exactly the presented token on logout', async () => {
    const user = await t.register('jack');
    const second = await t.api('POST', '/auth/login', { body: { email: user.email, password: user.password } });
    const out = await t.api('POST', '/auth/logout', { token: user.token });
    assert.equal(out.status, 200);
    assert.equal((await t.api('GET', '/auth/me', { token: user.token })).status, 401);
    assert.equal((await t.api('POST', '/auth/logout', { token: user.token })).status, 401);
    assert.equal((await t.api('GET', '/auth/me', { token: second.body.token })).status, 200);
  });

  it('answers malformed JSON, unknown paths and oversized bodies with an error object', async () => {
    const user = await t.register('kim');
    const malformed = await t.api('POST', '/auth/login', { raw: '{"email": ' });
    assert.deepEqual([malformed.status, malformed.body], [400, { error: 'Malformed JSON body' }]);

    const unknown = await t.api('GET', '/no/such/thing', { token: user.token });
    assert.equal(unknown.status, 404);
    assert.equal(typeof unknown.body.error, 'string');

    const huge = await t.api('PATCH', `/users/${user.id}`, { token: user.token, body: { bio: 'x'.repeat(6 * 1024 * 1024) } });
    assert.equal(huge.status, 413);
    assert.equal(typeof huge.body.error, 'string');
  });

  it('reads only small bodies where no large one is needed', async () => {
    const user = await t.register('lean');
    const padded = (n) => ({ email: user.email, password: user.password, padding: 'x'.repeat(n) });
    const cases = [
      ['POST', '/auth/login', undefined, padded(4 * 1024), 200],
      ['POST', '/auth/login', undefined, padded(16 * 1024), 413],
      ['POST', '/auth/register', undefined, { email: 'big@example.test', password: 'p'.repeat(16 * 1024), username: 'big' }, 413],
      ['POST', `/chat/${user.id}`, user.token, { content: 'x'.repeat(100 * 1024) }, 413],
      ['PATCH', `/users/${user.id}`, user.token, { bio: 'x'.repeat(100 * 1024) }, 400], // read, then refused as too long
    ];
    for (const [method, path, token, body, status] of cases) {
      const res = await t.api(method, path, { token, body });
      assert.equal(res.status, status, `${method} ${path}`);
      assert.equal(typeof res.body.error === 'string' || status === 200, true, `${method} ${path}`);
    }
  });

  it('refuses deeply nested JSON before parsing it', async () => {
    const user = await t.register('nest');
    const nested = (depth, open = '[', close = ']') => `${open.repeat(depth)}${close.repeat(depth)}`;
    const objects = (depth) => `${'{"a":'.repeat(depth)}1${'}'.repeat(depth)}`;
    const cases = [
      ['POST', '/auth/login', undefined, nested(2000)],
      ['POST', '/auth/login', undefined, `{"email": ${objects(30)}, "password": "x"}`],
      ['POST', '/auth/register', undefined, `[${nested(25, '{"a":[', ']}')}]`],
      ['PATCH', `/users/${user.id}`, user.token, `{"bio": "ok", "x": ${nested(100000)}}`],
    ];
    for (const [method, path, token, raw] of cases) {
      const res = await t.api(method, path, { token, raw });
      assert.equal(res.status, 400, `${method} ${path} ${raw.slice(0, 30)}`);
      assert.match(res.body.error, /nested too deeply/);
    }
    // Brackets inside texts are only text.
    const bio = `${'['.repeat(200)}{"quoted \\" [[[`;
    const res = await t.api('PATCH', `/users/${user.id}`, { token: user.token, body: { bio } });
    assert.equal(res.status, 200);
    assert.equal(res.body.user.bio, bio);
  });

  it('reads JSON bodies only as UTF-8', async () => {
    const body = Buffer.from(JSON.stringify({ email: 'x@example.test', password: 'whatever-pass' }), 'utf16le');
    const res = await fetch(`${t.url}/api/auth/login`, {
      method: 'POST', headers: { 'Content-Type': 'application/json; charset=utf-16le' }, body,
    });
    assert.equal(res.status, 415);
    assert.equal(typeof (await res.json()).error, 'string');
  });

  it('treats a JSON body that is not an object as carrying no fields', async () => {
    const res = await t.api('POST', '/auth/register', { raw: '["a@b.test", "password1", "abc"]' });
    assert.equal(res.status, 400);
  });
});

describe('password hashes', () => {
  it('uses full-strength scrypt by default and verifies only the right password', async () => {
    const hash = await security.hashPassword('s3cret-pass');
    assert.match(hash, /^scrypt\$16384\$8\$1\$/);
    assert.equal(await security.verifyPassword('s3cret-pass', hash), true);
    for (const wrong of ['s3cret-pasS', '', 's3cret-pass ']) assert.equal(await security.verifyPassword(wrong, hash), false);
    assert.equal(await security.verifyPassword('s3cret-pass', 'garbage'), false);
  });
});
