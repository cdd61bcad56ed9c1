'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const { startService, nextEvent, eventsNamed } = require('../test-support/helpers');
const { FailureThrottle, RateLimiter, DEFAULT_LIMITS } = require('../src/limits');

// What a throttled answer must look like: 429, a Retry-After in whole
// seconds and an error text that names the same number.
function assertThrottled(res, what) {
  assert.equal(res.status, 429, what);
  const seconds = res.headers.get('retry-after');
  assert.match(seconds, /^[1-9]\d*$/, what);
  assert.deepEqual(res.body, { error: `Too many attempts — try again in ${seconds} s` }, what);
}

// A sign-in sent from another loopback address than the tests' usual one.
function loginFrom(localAddress, url, body) {
  const { hostname, port } = new URL(url);
  return new Promise((resolve, reject) => {
    const req = http.request({
      host: hostname, port, path: '/api/auth/login', method: 'POST', localAddress, headers: { 'Content-Type': 'application/json' },
    }, (res) => {
      res.resume();
      res.on('end', () => resolve(res.statusCode));
    });
    req.on('error', reject);
    req.end(JSON.stringify(body));
  });
}

describe('failed sign-ins', () => {
  let t;
  before(async () => {
    t = await startService({
      // A long first wait, so that a slow machine cannot see it run out.
      limits: { signInPerAccount: { free: 3, baseDelayMs: 60000 }, signInPerAddress: { free: 1000 } },
    });
  });
  after(() => t.stop());

  const login = (email, password) => t.api('POST', '/auth/login', { body: { email, password } });

  it('hold an account back after a few wrong passwords, even from the right password', async () => {
    const user = await t.register('guessed');
    const bystander = await t.register('bystander');
    for (let i = 0; i < 3; i += 1) assert.equal((await login(user.email, `wrong-${i}`)).status, 401);
    assertThrottled(await login(user.email, 'wrong-again'), 'a fourth guess');
    assertThrottled(await login(user.email.toUpperCase(), user.password), 'the right password right after');
    assert.equal((await login(bystander.email, bystander.password)).status, 200, 'other accounts are not held back');
  });

  it('count guesses sent in parallel before any of them is answered', async () => {
    const user = await t.register('parallel');
    const answers = await Promise.all(Array.from({ length: 20 }, (_, i) => login(user.email, `guess-${i}`)));
    const statuses = answers.map((r) => r.status);
    assert.equal(statuses.filter((s) => s === 401).length, 3, statuses.join(' '));
    assert.equal(statuses.filter((s) => s === 429).length, 17, statuses.join(' '));
    assertThrottled(await login(user.email, user.password), 'the right password afterwards');
  });

  it('are forgiven by the right password, and successful sign-ins never count', async () => {
    const user = await t.register('typo');
    for (let round = 0; round < 3; round += 1) {
      for (let i = 0; i < 2; i += 1) assert.equal((await login(user.email, 'typo-password')).status, 401);
      assert.equal((await login(user.email, user.password)).status, 200, `round ${round}`);
    }
    for (let i = 0; i < 30; i += 1) assert.equal((await login(user.email, user.password)).status, 200);
  });

});

describe('failed sign-ins from one address', () => {
  let t;
  before(async () => {
    t = await startService({ limits: { signInPerAccount: { free: 1000 }, signInPerAddress: { free: 4, baseDelayMs: 60000 } } });
  });
  after(() => t.stop());

  it('hold the address back after failures on any accounts, other addresses not', async () => {
    const user = await t.register('neighbour');
    const login = (email, password) => t.api('POST', '/auth/login', { body: { email, password } });
    for (let i = 0; i < 4; i += 1) assert.equal((await login(`nobody${i}@example.test`, 'whatever-pass')).status, 401);
    assertThrottled(await login(user.email, user.password), 'the same address');
    assert.equal(await loginFrom('127.0.0.2', t.url, { email: user.email, password: user.password }), 200);
  });
});

describe('failure throttle', () => {
  it('lets the first failures pass, then doubles the wait up to the cap, and forgets after a quiet time', () => {
    let now = 0;
    const throttle = new FailureThrottle({ free: 2, baseDelayMs: 1000, maxDelayMs: 5000, forgetAfterMs: 60000 }, () => now);
    const fail = () => {
      throttle.begin('k');
      throttle.end('k', { failed: true });
    };
    // Wait before the next attempt after each failure.
    const expected = [0, 1000, 2000, 4000, 5000, 5000];
    for (const wait of expected) {
      fail();
      assert.equal(throttle.waitFor('k'), wait);
      now += wait;
      assert.equal(throttle.waitFor('k'), 0);
    }
    now += 60001;
    throttle.forgetStale('k');
    fail();
    assert.equal(throttle.waitFor('k'), 0, 'the count starts again');
  });
});

describe('chat messages', () => {
  let t;
  before(async () => { t = await startService({ limits: { chat: { burst: 4, perMinute: 6 } } }); });
  after(() => t.stop());

  it('are held back per user beyond a burst, over HTTP and the realtime link alike', async () => {
    const kai = await t.register('kai');
    const lu = await t.register('lu');
    const mo = await t.register('mo');
    await t.befriend(kai, lu);
    await t.befriend(kai, mo);
    await t.befriend(lu, mo);
    const socket = await t.connect(kai.token);
    for (let i = 0; i < 2; i += 1) assert.equal((await t.api('POST', `/chat/${lu.id}`, { token: kai.token, body: { content: `h${i}` } })).status, 201);
    for (let i = 0; i < 2; i += 1) {
      const sent = nextEvent(socket, 'message_sent');
      socket.emit('send_message', { friendId: mo.id, content: `r${i}` });
      await sent;
    }
    assertThrottled(await t.api('POST', `/chat/${lu.id}`, { token: kai.token, body: { content: 'one more' } }), 'HTTP');
    assertThrottled(await t.api('POST', `/chat/${lu.id}/file`, {
      token: kai.token, body: { fileName: 'a.txt', fileSize: 1 },
    }), 'file notice');
    const refused = nextEvent(socket, 'rate_limited');
    socket.emit('send_message', { friendId: mo.id, content: 'and another' });
    const { event, error, retryAfter } = await refused;
    assert.equal(event, 'send_message');
    assert.ok(Number.isInteger(retryAfter) && retryAfter >= 1);
    assert.equal(error, `Too many attempts — try again in ${retryAfter} s`);
    assert.equal(eventsNamed(socket, 'message_sent').length, 2);

    const stored = (await t.api('GET', `/chat/${kai.id}`, { token: lu.token })).body.messages.length
      + (await t.api('GET', `/chat/${kai.id}`, { token: mo.token })).body.messages.length;
    assert.equal(stored, 4);
    assert.equal((await t.api('POST', `/chat/${kai.id}`, { token: lu.token, body: { content: 'lu is fine' } })).status, 201);
  });

  it('refill at the configured pace', () => {
    let now = 0;
    const limiter = new RateLimiter({ burst: 2, perMinute: 6 }, () => now);
    limiter.take('u');
    limiter.take('u');
    assert.throws(() => limiter.take('u'), (err) => err.status === 429 && err.retryAfter === 10);
    now += 10000;
    limiter.take('u');
    assert.throws(() => limiter.take('u'));
  });
});

describe('default limits', () => {
  let t;
  before(async () => { t = await startService(); });
  after(() => t.stop());

  it('let a quick burst of chat and a few typos through', async () => {
    assert.ok(DEFAULT_LIMITS.chat.burst >= 30);
    const ned = await t.register('ned');
    const ola = await t.register('ola');
    await t.befriend(ned, ola);
    const sent = await Promise.all(Array.from({ length: 40 }, (_, i) => t.api('POST', `/chat/${ola.id}`, {
      token: ned.token, body: { content: `quick ${i}` },
    })));
    assert.deepEqual([...new Set(sent.map((r) => r.status))], [201]);
    for (let i = 0; i < 4; i += 1) {
      assert.equal((await t.api('POST', '/auth/login', { body: { email: ned.email, password: 'mistyped!' } })).status, 401);
    }
    assert.equal((await t.api('POST', '/auth/login', { body: { email: ned.email, password: ned.password } })).status, 200);
  });
});
