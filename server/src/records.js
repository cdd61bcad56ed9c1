'use strict';

// Turns database rows into the JSON records the app reads. E-mail addresses
// are private: only the owner's own record carries one.

const { pictureAddress } = require('./pictures');

function parseBadges(text) {
  try {
    const value = JSON.parse(text);
    return Array.isArray(value) ? value.filter((b) => typeof b === 'string') : [];
  } catch {
    return [];
  }
}

function userRecord(row, { withEmail = false } = {}) {
  const user = { id: row.id, username: row.username };
  if (withEmail) user.email = row.email;
  user.role = row.role;
  if (row.picture_digest) user.profilePicture = pictureAddress(row.id, row.picture_digest);
  user.bio = row.bio || '';
  user.badges = parseBadges(row.badges);
  user.createdAt = row.created_at;
  return user;
}

function ownUserRecord(row) {
  return userRecord(row, { withEmail: true });
}

function messageRecord(row, sender) {
  return {
    id: row.id,
    senderId: row.sender_id,
    // Beyond the fields every client knows: whom the message went to, so that a sender's own
    // window can tell which conversation an echo belongs to.
    receiverId: row.receiver_id,
    sender: userRecord(sender),
    content: row.content,
    createdAt: row.created_at,
  };
}

function transferRecord(row, sender, receiver) {
  return {
    id: row.id,
    senderId: row.sender_id,
    receiverId: row.receiver_id,
    sender: userRecord(sender),
    receiver: userRecord(receiver),
    fileName: row.file_name,
    fileSize: row.file_size,
    fileType: row.file_type,
    status: row.status,
    createdAt: row.created_at,
  };
}

module.exports = { userRecord, ownUserRecord, messageRecord, transferRecord };
