'use strict';

// A TURN Allocate over UDP with the long-term credential mechanism, just
// enough to ask a real relay whether it takes a username and password.

const crypto = require('node:crypto');
const dgram = require('node:dgram');

const MAGIC_COOKIE = 0x2112a442;
const ALLOCATE_REQUEST = 0x0003;
const ALLOCATE_SUCCESS = 0x0103;
const ALLOCATE_ERROR = 0x0113;
const ATTR = {
  USERNAME: 0x0006, MESSAGE_INTEGRITY: 0x0008, ERROR_CODE: 0x0009, REALM: 0x0014, NONCE: 0x0015,
  XOR_RELAYED_ADDRESS: 0x0016, REQUESTED_TRANSPORT: 0x0019,
};
const UDP_PROTOCOL = 17;
// UDP may lose a datagram; STUN clients send the same request again.
const RETRANSMIT_MS = 250;
const ATTEMPTS = 40;

function attribute(type, value) {
  const header = Buffer.alloc(4);
  header.writeUInt16BE(type, 0);
  header.writeUInt16BE(value.length, 2);
  return Buffer.concat([header, value, Buffer.alloc((4 - (value.length % 4)) % 4)]);
}

function header(type, bodyLength, transactionId) {
  const buf = Buffer.alloc(20);
  buf.writeUInt16BE(type, 0);
  buf.writeUInt16BE(bodyLength, 2);
  buf.writeUInt32BE(MAGIC_COOKIE, 4);
  transactionId.copy(buf, 8);
  return buf;
}

// The integrity covers the message up to itself, its length field already
// counting the integrity attribute (24 bytes).
function allocateRequest(transactionId, credentials) {
  const transport = Buffer.from([UDP_PROTOCOL, 0, 0, 0]);
  const attrs = [attribute(ATTR.REQUESTED_TRANSPORT, transport)];
  if (!credentials) {
    const body = Buffer.concat(attrs);
    return Buffer.concat([header(ALLOCATE_REQUEST, body.length, transactionId), body]);
  }
  const { username, password, realm, nonce } = credentials;
  attrs.push(attribute(ATTR.USERNAME, Buffer.from(username)), attribute(ATTR.REALM, realm), attribute(ATTR.NONCE, nonce));
  const body = Buffer.concat(attrs);
  const signed = Buffer.concat([header(ALLOCATE_REQUEST, body.length + 24, transactionId), body]);
  const key = crypto.createHash('md5').update(`${username}:${realm.toString()}:${password}`).digest();
  const integrity = crypto.createHmac('sha1', key).update(signed).digest();
  return Buffer.concat([signed, attribute(ATTR.MESSAGE_INTEGRITY, integrity)]);
}

function parse(buf) {
  if (buf.length < 20 || buf.readUInt32BE(4) !== MAGIC_COOKIE) return null;
  const message = { type: buf.readUInt16BE(0), transactionId: buf.subarray(8, 20), attrs: new Map() };
  let offset = 20;
  const end = Math.min(buf.length, 20 + buf.readUInt16BE(2));
  while (offset + 4 <= end) {
    const type = buf.readUInt16BE(offset);
    const length = buf.readUInt16BE(offset + 2);
    message.attrs.set(type, buf.subarray(offset + 4, offset + 4 + length));
    offset += 4 + length + ((4 - (length % 4)) % 4);
  }
  return message;
}

function errorCode(message) {
  const value = message.attrs.get(ATTR.ERROR_CODE);
  return value && value.length >= 4 ? (value[2] & 0x7) * 100 + value[3] : null;
}

// Sends one request until its answer arrives.
function transact(socket, host, port, build) {
  const transactionId = crypto.randomBytes(12);
  const request = build(transactionId);
  return new Promise((resolve, reject) => {
    let attempts = 0;
    let timer;
    const finish = (fn, value) => {
      clearTimeout(timer);
      socket.off('message', onMessage);
      fn(value);
    };
    const send = () => {
      if (attempts === ATTEMPTS) return finish(reject, new Error(`no answer from ${host}:${port}`));
      attempts += 1;
      socket.send(request, port, host);
      timer = setTimeout(send, RETRANSMIT_MS);
      return undefined;
    };
    const onMessage = (buf) => {
      const message = parse(buf);
      if (message && message.transactionId.equals(transactionId)) finish(resolve, message);
    };
    socket.on('message', onMessage);
    send();
  });
}

/**
 * Asks the relay at host:port for an allocation with these credentials.
 * Resolves to { allocated: true } or { allocated: false, errorCode }.
 */
async function allocate({ host, port, username, password }) {
  const socket = dgram.createSocket('udp4');
  await new Promise((resolve) => socket.bind(0, '127.0.0.1', resolve));
  try {
    const challenge = await transact(socket, host, port, (id) => allocateRequest(id));
    if (challenge.type !== ALLOCATE_ERROR || errorCode(challenge) !== 401) {
      throw new Error(`the relay did not ask for credentials (type ${challenge.type}, error ${errorCode(challenge)})`);
    }
    const realm = challenge.attrs.get(ATTR.REALM);
    const nonce = challenge.attrs.get(ATTR.NONCE);
    const answer = await transact(socket, host, port, (id) => allocateRequest(id, { username, password, realm, nonce }));
    if (answer.type === ALLOCATE_SUCCESS && answer.attrs.has(ATTR.XOR_RELAYED_ADDRESS)) return { allocated: true };
    return { allocated: false, errorCode: errorCode(answer) };
  } finally {
    socket.close();
  }
}

module.exports = { allocate };
