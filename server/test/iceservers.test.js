'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const dgram = require('node:dgram');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');
const { startService, clientOf, launch } = require('../test-support/helpers');
const { allocate } = require('../test-support/turn-allocate');
const { isTurnUrl } = require('../src/turn');
const { createService } = require('../src/app');

const SECRET = 'turn-shared-secret-7f3a';
const URLS = ['turn:127.0.0.1:3478?transport=udp', 'turn:127.0.0.1:3478?transport=tcp'];

// What coturn computes on its side of use-auth-secret.
const expectedPassword = (secret, username) => crypto.createHmac('sha1', secret).update(username).digest('base64');
const unixNow = () => Math.floor(Date.now() / 1000);

// Asks for credentials and checks everything the answer promises: the relay
// URLs, a username naming the caller and expiring ttl seconds from now, and a
// password derived from it with the shared secret.
async function issuedCredentials(client, user, { urls, secret, ttl }) {
  const earliest = unixNow() + ttl;
  const res = await client.api('GET', '/ice-servers', { token: user.token });
  const latest = unixNow() + ttl;
  assert.equal(res.status, 200, JSON.stringify(res.body));
  assert.equal(res.headers.get('cache-control'), 'no-store');
  assert.deepEqual(Object.keys(res.body).sort(), ['iceServers', 'ttl']);
  assert.equal(res.body.ttl, ttl);
  assert.equal(res.body.iceServers.length, 1);
  const [server] = res.body.iceServers;
  assert.deepEqual(Object.keys(server).sort(), ['credential', 'urls', 'username']);
  assert.deepEqual(server.urls, urls);
  const match = /^(\d+):(.+)$/.exec(server.username);
  assert.ok(match, server.username);
  assert.equal(match[2], user.id);
  const expiry = Number(match[1]);
  assert.ok(expiry >= earliest && expiry <= latest, `expiry ${expiry} outside ${earliest}..${latest}`);
  assert.equal(server.credential, expectedPassword(secret, server.username));
  return server;
}

describe('relay credentials', () => {
  let t;
  before(async () => { t = await startService({ turn: { urls: URLS, secret: SECRET, ttlSeconds: 600 } }); });
  after(() => t.stop());

  it('gives each signed-in user credentials of their own that the shared secret verifies', async () => {
    const alice = await t.register('relaya');
    const bob = await t.register('relayb');
    const forAlice = await issuedCredentials(t, alice, { urls: URLS, secret: SECRET, ttl: 600 });
    const forBob = await issuedCredentials(t, bob, { urls: URLS, secret: SECRET, ttl: 600 });
    assert.notEqual(forAlice.credential, forBob.credential);
  });

  it('refuses callers without a live session', async () => {
    const gone = await t.register('relaygone');
    await t.api('POST', '/auth/logout', { token: gone.token });
    for (const token of [undefined, 'forged-token', gone.token]) {
      const res = await t.api('GET', '/ice-servers', { token });
      assert.equal(res.status, 401, String(token));
      assert.deepEqual(Object.keys(res.body), ['error']);
    }
  });
});

describe('a service without a relay', () => {
  let t;
  before(async () => { t = await startService(); });
  after(() => t.stop());

  it('answers 404 to a signed-in user, as a service without the route would, and 401 to anyone else', async () => {
    const user = await t.register('norelay');
    const res = await t.api('GET', '/ice-servers', { token: user.token });
    assert.equal(res.status, 404);
    assert.deepEqual(res.body, { error: 'This service offers no relay servers' });
    assert.equal(res.headers.get('cache-control'), 'no-store');
    assert.equal((await t.api('GET', '/ice-servers')).status, 401);
  });
});

describe('relay settings', () => {
  it('takes turn: and turns: URLs with a host, a port and at most a udp or tcp transport', () => {
    const cases = [
      ['turn:relay.example.test:3478', true],
      ['turn:relay.example.test:3478?transport=udp', true],
      ['turns:relay.example.test:5349?transport=tcp', true],
      ['turn:192.0.2.10:3478', true],
      ['turn:[2001:db8::1]:3478?transport=udp', true],
      ['turn:relay.example.test', false], // no port
      ['turn:relay.example.test:0', false],
      ['turn:relay.example.test:65536', false],
      ['turn:relay.example.test:3478?transport=sctp', false],
      ['turn:relay.example.test:3478?transport=udp&x=1', false],
      ['turn://relay.example.test:3478', false],
      ['turn:user:pass@relay.example.test:3478', false],
      ['turn:relay_example.test:3478', false],
      ['turn:300.1.1.1:3478', false],
      ['turn:[not-an-address]:3478', false],
      ['turn:2001:db8::1:3478', false], // an IPv6 host needs brackets
      ['stun:relay.example.test:3478', false],
      ['http://relay.example.test:3478', false],
      [' turn:relay.example.test:3478', false],
      ['', false],
    ];
    for (const [url, accepted] of cases) assert.equal(isTurnUrl(url), accepted, url);
  });

  it('refuses incomplete relay settings at start without repeating the secret', async () => {
    const cases = [
      [{ urls: [], secret: SECRET }, /at least one relay URL/],
      [{ urls: 'turn:127.0.0.1:3478', secret: SECRET }, /at least one relay URL/],
      [{ urls: ['turn:127.0.0.1'], secret: SECRET }, /Invalid TURN URL/],
      [{ urls: URLS }, /shared secret/],
      [{ urls: URLS, secret: '' }, /shared secret/],
      [{ urls: URLS, secret: SECRET, ttlSeconds: 0 }, /lifetime/],
      [{ urls: URLS, secret: SECRET, ttlSeconds: 1.5 }, /lifetime/],
      [{ urls: URLS, secret: SECRET, ttlSeconds: '600' }, /lifetime/],
    ];
    for (const [turn, message] of cases) {
      await assert.rejects(createService({ port: 0, turn }), (err) => {
        assert.match(err.message, message, JSON.stringify(turn));
        assert.ok(!err.message.includes(SECRET), err.message);
        return true;
      });
    }
  });
});

describe('relay options on the command line', () => {
  let dir;
  before(() => { dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brisko-turn-')); });
  after(() => fs.rmSync(dir, { recursive: true, force: true }));

  const writeFile = (name, text) => {
    const file = path.join(dir, name);
    fs.writeFileSync(file, text, { mode: 0o600 });
    return file;
  };

  it('refuses bad or incomplete relay options with exit code 2, never echoing the secret', async () => {
    const url = URLS[0];
    const secretFile = writeFile('secret', SECRET);
    const cases = [
      [['--turn-url', 'http://127.0.0.1:3478', '--turn-secret', SECRET], /Invalid TURN URL "http:\/\/127\.0\.0\.1:3478"/],
      [['--turn-url', url], /--turn-url needs --turn-secret-file or --turn-secret/],
      [['--turn-secret', SECRET], /A TURN secret needs at least one --turn-url/],
      [['--turn-secret-file', secretFile], /A TURN secret needs at least one --turn-url/],
      [['--turn-ttl', '60'], /--turn-ttl needs --turn-url/],
      [['--turn-url', url, '--turn-secret', SECRET, '--turn-ttl', '0'], /Invalid --turn-ttl "0"/],
      [['--turn-url', url, '--turn-secret', SECRET, '--turn-ttl', '1.5'], /Invalid --turn-ttl/],
      [['--turn-url', url, '--turn-secret', SECRET, '--turn-ttl=-60'], /Invalid --turn-ttl/],
      [['--turn-url', url, '--turn-secret', SECRET, '--turn-secret-file', secretFile], /Give the TURN secret once/],
      [['--turn-url', url, '--turn-secret-file', path.join(dir, 'missing')], /Cannot read the TURN secret file .*missing.* \(ENOENT\)/],
      [['--turn-url', url, '--turn-secret-file', writeFile('blank', ' \n\t\n')], /The TURN secret file .*blank.* is empty/],
      [['--turn-url', url, '--turn-secret-file', dir], /Cannot read the TURN secret file/],
      [['--turn-url', url, '--turn-secret='], /Option --turn-secret needs a value/],
      // A value gone missing must not leave the secret behind as a stray word that an error repeats.
      [['--host', '--turn-secret', SECRET, '--turn-url', url], /Option --host needs a value/],
      [['--turn-url', url, '--turn-secret', SECRET, SECRET], /Unexpected argument/],
    ];
    await Promise.all(cases.map(async ([args, message]) => {
      const run = launch(args);
      run.url.catch(() => {});
      const label = args.join(' ');
      assert.deepEqual(await run.exited, { code: 2, signal: null }, label);
      assert.match(run.child.err, message, label);
      assert.equal(run.child.out, '', label);
      assert.ok(!run.child.err.includes(SECRET), `${label}: ${run.child.err}`);
    }));
  });

  it('reads the secret from a file, trimmed, and serves credentials for every relay URL given', async () => {
    const file = writeFile('spaced-secret', `  ${SECRET}\n`);
    const urls = ['turns:relay.example.test:5349?transport=tcp', ...URLS];
    const run = launch(['--port', '0', ...urls.flatMap((u) => ['--turn-url', u]), '--turn-secret-file', file, '--turn-ttl', '120']);
    try {
      const client = clientOf(await run.url);
      const user = await client.register('fileturn');
      await issuedCredentials(client, user, { urls, secret: SECRET, ttl: 120 });
    } finally {
      run.child.kill('SIGTERM');
      await run.exited;
    }
    assert.equal(run.child.out, `Brisko service listening on ${await run.url}\n`);
    assert.equal(run.child.err, '');
  });
});

const coturn = spawnSync('turnserver', ['--version'], { stdio: 'ignore' });

describe('with a coturn relay on loopback', { skip: coturn.error ? 'coturn (turnserver) is not installed' : false }, () => {
  let dir;
  let relay;
  let relayPort;

  async function freeUdpPort() {
    const probe = dgram.createSocket('udp4');
    await new Promise((resolve) => probe.bind(0, '127.0.0.1', resolve));
    const { port } = probe.address();
    await new Promise((resolve) => probe.close(resolve));
    return port;
  }

  before(async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brisko-coturn-'));
    relayPort = await freeUdpPort();
    relay = spawn('turnserver', [
      '-n', '--listening-ip', '127.0.0.1', '--relay-ip', '127.0.0.1', '--listening-port', String(relayPort),
      '--use-auth-secret', '--static-auth-secret', SECRET, '--realm', 'brisko.test',
      '--no-cli', '--no-tls', '--no-dtls', '--log-file', 'stdout',
      '--pidfile', path.join(dir, 'turnserver.pid'), '--userdb', path.join(dir, 'turndb'),
    ], { stdio: 'ignore' });
    relay.exited = new Promise((resolve) => relay.once('exit', resolve));
  });

  after(async () => {
    if (relay.exitCode === null && relay.signalCode === null) {
      relay.kill('SIGTERM');
      await relay.exited;
    }
    fs.rmSync(dir, { recursive: true, force: true });
  });

  it('allocates a relay address with the credentials the service issues, and not with another secret\'s', async () => {
    const url = `turn:127.0.0.1:${relayPort}?transport=udp`;
    const ours = await startService({ turn: { urls: [url], secret: SECRET } });
    const stranger = await startService({ turn: { urls: [url], secret: 'some-other-secret' } });
    try {
      const results = [];
      for (const t of [ours, stranger]) {
        const user = await t.register('relayuser');
        const { iceServers: [server] } = (await t.api('GET', '/ice-servers', { token: user.token })).body;
        results.push(await allocate({
          host: '127.0.0.1', port: relayPort, username: server.username, password: server.credential,
        }));
      }
      assert.deepEqual(results, [{ allocated: true }, { allocated: false, errorCode: 401 }]);
    } finally {
      await ours.stop();
      await stranger.stop();
    }
  });
});
