'use strict';

// Shared by the files in test/; kept out of that folder so the test runner
// does not pick it up as a test file of its own.

const { spawn } = require('node:child_process');
const path = require('node:path');
const { io: connectSocket } = require('socket.io-client');
const { createService } = require('../src/app');

const quietLog = { error: () => {} };

// A cheaper scrypt keeps the suites quick; the hash format is the same.
const TEST_PASSWORD_COST = 1024;

const MAIN = path.join(__dirname, '..', 'src', 'main.js');
const OFFER_ONLY_MAIN = path.join(__dirname, 'offer-only-main.js');

// HTTP and realtime clients of the service at `url`, in this process or not.
function clientOf(url) {
  const sockets = new Set();
  let counter = 0;

  async function api(method, path, { token, body, raw, headers = {} } = {}) {
    const init = { method, headers: { Accept: 'application/json', ...headers } };
    if (token) init.headers.Authorization = `Bearer ${token}`;
    if (body !== undefined || raw !== undefined) {
      init.headers['Content-Type'] = 'application/json';
      init.body = raw !== undefined ? raw : JSON.stringify(body);
    }
    const res = await fetch(`${url}/api${path}`, init);
    const text = await res.text();
    let json;
    try {
      json = text ? JSON.parse(text) : undefined;
    } catch {
      json = undefined;
    }
    return { status: res.status, body: json, headers: res.headers, bytes: Buffer.byteLength(text) };
  }

  // Fresh account with a unique name; `prefix` keeps names readable in failures.
  async function register(prefix = 'user') {
    counter += 1;
    const username = `${prefix}${counter}`.slice(0, 20);
    const email = `${username.toLowerCase()}@example.test`;
    const password = `${username}-password`;
    const res = await api('POST', '/auth/register', { body: { email, password, username } });
    if (res.status !== 201) throw new Error(`register ${username}: ${res.status} ${JSON.stringify(res.body)}`);
    return { ...res.body.user, password, token: res.body.token };
  }

  async function befriend(a, b) {
    const sent = await api('POST', '/friends/request', { token: a.token, body: { username: b.username } });
    if (sent.status !== 201) throw new Error(`friend request: ${sent.status} ${JSON.stringify(sent.body)}`);
    const answered = await api('POST', '/friends/respond', {
      token: b.token, body: { requestId: sent.body.request.id, action: 'accept' },
    });
    if (answered.status !== 200) throw new Error(`friend respond: ${answered.status}`);
  }

  // Resolves with a connected socket, or rejects with the connect error.
  function connect(token) {
    const socket = connectSocket(url, {
      path: '/socket.io/',
      transports: ['websocket'],
      auth: token === undefined ? {} : { token },
      reconnection: false,
      forceNew: true,
    });
    sockets.add(socket);
    socket.received = [];
    socket.onAny((event, payload) => socket.received.push({ event, payload }));
    return new Promise((resolve, reject) => {
      socket.once('connect', () => resolve(socket));
      socket.once('connect_error', (err) => reject(err));
    });
  }

  function disconnectAll() {
    for (const socket of sockets) socket.disconnect();
  }

  return { url, api, register, befriend, connect, disconnectAll };
}

// One service per test file; every helper talks to it over real HTTP.
async function startService(options = {}) {
  const service = await createService({
    db: ':memory:', host: '127.0.0.1', port: 0, log: quietLog, passwordCost: TEST_PASSWORD_COST, ...options,
  });
  const { disconnectAll, ...client } = clientOf(service.url);

  async function stop() {
    disconnectAll();
    await service.close();
  }

  return { service, store: service.store, ...client, stop };
}

// Runs a service script as a process of its own and resolves `url` with the
// address it announces, as the app's own test fixture reads it.
function launch(args, script = MAIN) {
  const child = spawn(process.execPath, [script, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  child.out = '';
  child.err = '';
  child.stderr.on('data', (d) => { child.err += d; });
  // 'close', not 'exit': only then has everything the child wrote been read.
  const exited = new Promise((resolve) => child.once('close', (code, signal) => resolve({ code, signal })));
  const url = new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      child.out += d;
      const match = /listening on (http:\/\/\S+)/.exec(child.out);
      if (match) resolve(match[1]);
    });
    exited.then(({ code }) => reject(new Error(`exited with ${code}: ${child.err}`)));
  });
  return { child, url, exited };
}

function nextEvent(socket, event, predicate = () => true) {
  return new Promise((resolve) => {
    const handler = (payload) => {
      if (!predicate(payload)) return;
      socket.off(event, handler);
      resolve(payload);
    };
    socket.on(event, handler);
  });
}

// Proves that everything the service sent to this socket before now has
// arrived: the socket's own chat echo travels behind it on the same link.
async function flush(socket, friendId) {
  const marker = `flush-${Math.random().toString(36).slice(2)}`;
  const echo = nextEvent(socket, 'message_sent', (m) => m.content === marker);
  socket.emit('send_message', { friendId, content: marker });
  await echo;
}

const eventsNamed = (socket, event) => socket.received.filter((r) => r.event === event).map((r) => r.payload);

const ISO_MS = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

module.exports = {
  startService, clientOf, launch, MAIN, OFFER_ONLY_MAIN, nextEvent, flush, eventsNamed, ISO_MS, UUID,
};
